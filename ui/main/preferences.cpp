/*
 * Stores the main-keyboard-operators choice in a per-user INI file through QSettings. Each call
 * opens the settings anew, and reading defaults to false when the key is absent.
 */
#include "ui/main/preferences.h"

#include <QSettings>

namespace ui {

namespace {

const char* const MainKeyboardOperatorsKey = "keyboard/mainKeyboardOperators";

QSettings userSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral(CALC_COMPANY),
                     QStringLiteral(CALC_TITLE));
}

} // namespace

bool mainKeyboardOperatorsChosen()
{
    return userSettings().value(MainKeyboardOperatorsKey, false).toBool();
}

bool chooseMainKeyboardOperators(bool on)
{
    QSettings settings = userSettings();
    settings.setValue(MainKeyboardOperatorsKey, on);
    // sync writes the file now, so status reports a failed write to the caller.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace ui
