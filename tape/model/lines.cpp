/*
 * Keeps a tape's lines as a list of pieces, each either a range of a shared LineBlock or a vector
 * of UTF-8 strings, with ends holding the running line count so locate finds any line's piece by
 * binary search. Reads go through locate and convert a block line from Windows-1251 only when it
 * is asked for. push_back grows a trailing text piece; append shares block ranges and copies text
 * lines. writeTo streams the file form to a ByteSink, passing a CR LF-only block range in one put
 * and otherwise gathering lines into pieces of about 64 KiB, checking enough() between lines.
 */
#include "tape/model/lines.h"

#include "tape/model/cp1251.h"
#include "text/utf8.h"

#include <algorithm>

namespace calc {

namespace {

// Lines converted one by one are gathered into pieces of about this size for the file.
constexpr std::size_t GatherBytes = 64 * 1024;

// Buffers converted lines for a sink; the destructor flushes, so lines gathered before writeTo
// returns early still reach the sink.
class Gathered {
public:
    // The extra room covers a line appended before the size check flushes.
    explicit Gathered(ByteSink& out) : out(out) { buffer.reserve(GatherBytes + 256); }
    ~Gathered() { flush(); }
    Gathered(const Gathered&) = delete;
    Gathered& operator=(const Gathered&) = delete;

    // Callers append a line's text here and must then call lineDone to end it.
    std::string& text() { return buffer; }
    // A long line goes through as it stands, never copied into the buffer.
    void rawLine(std::string_view bytes)
    {
        if (bytes.size() < GatherBytes) {
            buffer.append(bytes);
        } else {
            // Flushing first keeps the lines already gathered ahead of the long one.
            flush();
            out.put(bytes);
        }
        lineDone();
    }
    void lineDone()
    {
        // Every line, long ones too, gets CR LF here, whatever ending it had in its block.
        buffer.append("\r\n");
        if (buffer.size() >= GatherBytes)
            flush();
    }
    void flush()
    {
        if (!buffer.empty())
            out.put(buffer);
        buffer.clear();
    }

private:
    ByteSink& out;
    std::string buffer;
};

} // namespace

TapeLines::TapeLines(std::shared_ptr<const LineBlock> block)
{
    // An empty block adds no piece, so the sequence stays empty.
    if (block && !block->empty()) {
        const std::size_t count = block->size();
        add({std::move(block), 0, count, {}});
    }
}

TapeLines::TapeLines(std::vector<std::string> texts)
{
    if (!texts.empty())
        add({nullptr, 0, 0, std::move(texts)});
}

TapeLines::TapeLines(std::initializer_list<std::string> texts)
    : TapeLines(std::vector<std::string>(texts))
{
}

void TapeLines::add(Piece piece)
{
    // ends[k] is the line count through piece k: pieces of 3 and 2 lines give ends {3, 5}.
    total += piece.size();
    pieces.push_back(std::move(piece));
    ends.push_back(total);
}

std::pair<const TapeLines::Piece*, std::size_t> TapeLines::locate(std::size_t line) const
{
    const auto k =
        static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), line) - ends.begin());
    const std::size_t before = k == 0 ? 0 : ends[k - 1];
    const Piece& piece = pieces[k];
    return {&piece, (piece.block ? piece.first : 0) + line - before};
}

std::string TapeLines::at(std::size_t line) const
{
    const auto [piece, i] = locate(line);
    return piece->block ? piece->block->text(i) : piece->texts[i];
}

std::string TapeLines::head(std::size_t line, std::size_t maxBytes, bool& whole) const
{
    const auto [piece, i] = locate(line);
    if (piece->block) {
        const std::string_view raw = piece->block->raw(i);
        whole = raw.size() <= maxBytes;
        return Cp1251ToUtf8(raw.substr(0, maxBytes)); // a byte is a character
    }
    const std::string& text = piece->texts[i];
    whole = text.size() <= maxBytes;
    if (whole)
        return text;
    return text.substr(0, CharStart(text, maxBytes)); // not inside a character
}

namespace {

// The byte where the character `chars` on of a UTF-8 text starts from `at`.
std::size_t SkipChars(const std::string& text, std::size_t at, std::size_t chars)
{
    // Counting stops at the text's end, so a first past the line's length gives an empty part.
    for (; chars > 0 && at < text.size(); --chars)
        at += CharSize(text, at);
    return std::min(at, text.size());
}

} // namespace

std::size_t TapeLines::length(std::size_t line) const
{
    const auto [piece, i] = locate(line);
    if (piece->block)
        return piece->block->raw(i).size();
    const std::string& text = piece->texts[i];
    return CharCount(text);
}

std::string TapeLines::part(std::size_t line, std::size_t first, std::size_t count) const
{
    const auto [piece, i] = locate(line);
    if (piece->block) {
        const std::string_view raw = piece->block->raw(i);
        if (first >= raw.size())
            return {};
        return Cp1251ToUtf8(raw.substr(first, count)); // a byte is a character
    }
    const std::string& text = piece->texts[i];
    const std::size_t begin = SkipChars(text, 0, first);
    return text.substr(begin, SkipChars(text, begin, count) - begin);
}

void TapeLines::push_back(std::string line)
{
    // A block piece is never changed, so added lines start a new text piece after one; add leaves
    // its end at total, which the increments below then raise.
    if (pieces.empty() || pieces.back().block)
        add({});
    pieces.back().texts.push_back(std::move(line));
    ++ends.back();
    ++total;
}

void TapeLines::append(const TapeLines& more, std::size_t first, std::size_t count)
{
    if (&more == this) {
        const TapeLines copy = more; // its pieces would move under the loop
        append(copy, first, count);
        return;
    }
    // Clamped to what more holds: size 10, first 8, count 5 gives count 2; a first past the end
    // gives 0.
    count = std::min(count, more.size() - std::min(first, more.size()));
    std::size_t before = 0;
    for (const Piece& piece : more.pieces) {
        const std::size_t size = piece.size();
        // The requested range cut to this piece, in line numbers of more; before - size is the
        // piece's first line there.
        const std::size_t from = std::max(first, before);
        const std::size_t to = std::min(first + count, before + size);
        before += size;
        if (from >= to)
            continue;
        if (piece.block) {
            // The new piece shares the block and covers only the chosen lines of it.
            add({piece.block, piece.first + (from - (before - size)), to - from, {}});
        } else {
            const auto begin =
                piece.texts.begin() + static_cast<std::ptrdiff_t>(from - (before - size));
            for (auto it = begin; it != begin + static_cast<std::ptrdiff_t>(to - from); ++it)
                push_back(*it);
        }
    }
}

TapeLines TapeLines::slice(std::size_t first, std::size_t count) const
{
    TapeLines out;
    out.append(*this, first, count);
    return out;
}

std::size_t TapeLines::findPair(std::string_view a, std::string_view b) const
{
    // Lines of a block are compared as their bytes, without making text of each.
    const std::string aBytes = Utf8ToCp1251(a);
    const std::string bBytes = Utf8ToCp1251(b);
    const auto is = [&](std::size_t line, std::string_view text, std::string_view bytes) {
        const auto [piece, i] = locate(line);
        return piece->block ? piece->block->raw(i) == bytes : piece->texts[i] == text;
    };
    // With fewer than two lines nothing is compared and total comes back.
    for (std::size_t line = 0; line + 1 < total; ++line) {
        if (is(line, a, aBytes) && is(line + 1, b, bBytes))
            return line;
    }
    return total;
}

std::vector<std::string> TapeLines::texts() const
{
    std::vector<std::string> out;
    out.reserve(total);
    for (std::size_t line = 0; line < total; ++line)
        out.push_back(at(line));
    return out;
}

bool operator==(const TapeLines& a, const TapeLines& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t line = 0; line < a.size(); ++line) {
        if (a.at(line) != b.at(line))
            return false;
    }
    return true;
}

std::size_t TapeLines::byteSize() const
{
    std::size_t bytes = 0;
    for (const Piece& piece : pieces) {
        if (piece.block) {
            // A block range is measured with the endings as stored; an added line counts its UTF-8
            // size plus two for CR LF.
            bytes +=
                piece.block->startOf(piece.first + piece.count) - piece.block->startOf(piece.first);
        } else {
            for (const std::string& text : piece.texts)
                bytes += text.size() + 2;
        }
    }
    return bytes;
}

void TapeLines::writeTo(ByteSink& out, std::size_t first) const
{
    std::size_t before = 0;
    for (const Piece& piece : pieces) {
        const std::size_t size = piece.size();
        // The offset of first inside this piece; 0 for every piece after it.
        const std::size_t from = std::max(first, before) - before;
        before += size;
        if (from >= size)
            continue;
        if (out.enough())
            return;
        if (piece.block && piece.block->crLfThroughout()) {
            const LineBlock& block = *piece.block;
            // From the start of the first line wanted up to the start of the line after the range,
            // so the last line's CR LF goes along.
            const std::size_t start = block.startOf(piece.first + from);
            const std::size_t end = block.startOf(piece.first + piece.count);
            out.put(block.bytes().substr(start, end - start));
            continue;
        }
        // One gatherer per piece; leaving the loop or the function flushes it.
        Gathered gather(out);
        for (std::size_t i = from; i < size; ++i) {
            if (out.enough())
                return;
            if (piece.block) {
                // raw drops the stored ending and rawLine adds CR LF, so lone CR or LF endings are
                // written as CR LF.
                gather.rawLine(piece.block->raw(piece.first + i));
            } else {
                // Breaks become blanks, so one added line can never become two in the file.
                AppendCp1251(gather.text(), piece.texts[i], true);
                gather.lineDone();
            }
        }
    }
}

} // namespace calc
