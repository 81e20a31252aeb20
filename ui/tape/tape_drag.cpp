/*
 * Builds and reads the data of a dragged tape line: a drag made here keeps the whole line in a
 * private QMimeData subclass, and adds it under TapeLineMime and as plain text only up to
 * MaxDragLineBytes; reading tries the subclass first, then the tape type.
 */
#include "ui/tape/tape_drag.h"

#include "engine/line_shapes.h"

namespace ui {

namespace {

// The line whole, beside what other programs are offered.
class TapeLineData : public QMimeData {
public:
    explicit TapeLineData(std::string line) : line(std::move(line)) {}
    const std::string line;
};

} // namespace

QMimeData* tapeLineData(const std::string& line)
{
    auto* data = new TapeLineData(line);
    const bool small = line.size() <= MaxDragLineBytes;
    data->setData(QString::fromLatin1(TapeLineMime),
                  small ? QByteArray::fromStdString(line) : QByteArray());
    if (small)
        data->setText(QString::fromStdString(lineForOtherPrograms(line)));
    return data;
}

std::optional<std::string> tapeLineOf(const QMimeData* data)
{
    // Only a drag made in this process holds the subclass, and with it the whole line even past
    // the size limit.
    if (const auto* own = dynamic_cast<const TapeLineData*>(data))
        return own->line;
    if (data && data->hasFormat(QString::fromLatin1(TapeLineMime)))
        return data->data(QString::fromLatin1(TapeLineMime)).toStdString();
    return std::nullopt;
}

std::string lineForOtherPrograms(const std::string& line)
{
    return calc::NumberOfLine(line);
}

} // namespace ui
