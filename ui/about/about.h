#pragma once

class QWidget;

namespace ui {

// Shows the about window oProge, or brings it to the front when it is already open.
void showAbout(QWidget* main);

} // namespace ui
