#pragma once

// Small helpers shared by the window tests.

#include "frmcalc.h"
#include "spisok.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The tape's lines as the tape window holds them (loading it hidden when it is closed).
inline QStringList tapeLines(ui::frmCalc& w)
{
    QStringList out;
    for (const std::string& line : w.tapeWindow()->tape().all())
        out << QString::fromStdString(line);
    return out;
}
