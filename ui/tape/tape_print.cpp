#include "tape_print.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace ui {

namespace {

// What is printed of a line: its start, as much as a printed line can hold anyway, with line
// breaks inside it as blanks.
QString PrintedText(const calc::TapeLines& lines, std::size_t line)
{
    constexpr std::size_t Bytes = 1024;
    bool whole = true;
    QString text = QString::fromStdString(lines.head(line, Bytes, whole));
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

bool PrintTape(QPrinter& printer, const calc::TapeLines& lines, const QString& title,
               const QString& printedAt)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSizeF(10);
    painter.setFont(font);
    const QFontMetrics metrics(font, &printer);
    const int line = metrics.lineSpacing();
    const QRect area(QPoint(0, 0),
                     printer.pageLayout().paintRectPixels(printer.resolution()).size());

    // Two lines of header (the title and the time, and a rule), two of footer.
    const int top = 2 * line;
    const std::size_t perPage =
        static_cast<std::size_t>(std::max(1, (area.height() - 4 * line) / line));
    const std::size_t count = lines.size();
    const std::size_t pages = std::max<std::size_t>(1, (count + perPage - 1) / perPage);
    for (std::size_t page = 0; page < pages; ++page) {
        if (page > 0 && !printer.newPage())
            return false;
        painter.drawText(QRect(0, 0, area.width(), line), Qt::AlignLeft | Qt::AlignVCenter, title);
        painter.drawText(QRect(0, 0, area.width(), line), Qt::AlignRight | Qt::AlignVCenter,
                         printedAt);
        painter.drawLine(0, line + line / 2, area.width(), line + line / 2);
        const std::size_t first = page * perPage;
        const std::size_t last = std::min(count, first + perPage);
        for (std::size_t i = first; i < last; ++i) {
            const int y = top + static_cast<int>(i - first) * line + metrics.ascent();
            // A line wider than the page is cut at its edge: one printed line per tape line.
            painter.drawText(
                0, y, metrics.elidedText(PrintedText(lines, i), Qt::ElideRight, area.width()));
        }
        painter.drawText(QRect(0, area.height() - line, area.width(), line), Qt::AlignCenter,
                         QString("Страница %1 из %2").arg(page + 1).arg(pages));
    }
    return painter.end();
}

} // namespace ui
