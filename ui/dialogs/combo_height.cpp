#include "ui/dialogs/combo_height.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>

namespace ui {

namespace {
const char* const ListHeightProperty = "dropDownListHeight";
}

void SetComboHeight(QComboBox* YourCombo, int lDropDownHeight)
{
    if (YourCombo == nullptr || qobject_cast<QFrame*>(YourCombo->parentWidget()))
        return;
    // The height counts the edit box too; the rest is the list. The popup container takes
    // its geometry within its maximum size, so capping it fixes how far the list drops.
    const int listHeight = std::max(1, lDropDownHeight - YourCombo->height());
    QWidget* popup = YourCombo->view()->parentWidget();
    popup->setMaximumHeight(listHeight);
    YourCombo->setProperty(ListHeightProperty, listHeight);
}

int comboListHeight(const QComboBox* combo)
{
    return combo->property(ListHeightProperty).toInt();
}

} // namespace ui
