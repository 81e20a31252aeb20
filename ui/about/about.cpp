#include "about.h"

namespace ui {

void showAbout(QWidget*) {}

} // namespace ui
