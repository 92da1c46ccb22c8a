// A text field's lines and characters as scripts ask for them: each line's
// characters and box, the box of one character, the line or character under a
// point, and the runs of characters sharing one format. Vertical scrolling
// moves the lines up; lines scrolled out above have no character boxes.

#include "player/display/EditTextObject.h"

namespace player {

std::vector<EditTextObject::LineMetrics> EditTextObject::lineMetrics() const
{
    relayout();
    std::vector<LineMetrics> out;
    const int total = characterCount();
    for (size_t i = 0; i < lines_.size() && i < lineInfo_.size(); ++i) {
        const LineInfo& li = lineInfo_[i];
        const int next = i + 1 < lineInfo_.size() ? lineInfo_[i + 1].start : total;
        LineMetrics m;
        m.offset = li.start;
        m.length = std::max(0, next - li.start);
        m.x = li.x - originX();
        m.width = li.width;
        m.top = lines_[i].first - originY();
        m.ascent = baselines_[i] - lines_[i].first;
        m.descent = lines_[i].second - baselines_[i];
        m.leading = li.leading;
        out.push_back(m);
    }
    return out;
}

bool EditTextObject::characterBox(int index, Rect& box) const
{
    relayout();
    if (lines_.empty())
        return false;
    const size_t first = static_cast<size_t>(std::clamp(scroll, 1, static_cast<int>(lines_.size()))) - 1;
    const double up = lines_[first].first - lines_.front().first;
    for (const CharBox& c : charBoxes_) {
        if (c.index != index)
            continue;
        if (c.line < first || c.line >= lines_.size() || (c.missing && c.advance <= 0))
            return false;
        box.xmin = c.x - originX();
        box.xmax = box.xmin + c.advance;
        box.ymin = lines_[c.line].first - up - originY();
        box.ymax = lines_[c.line].second - up - originY();
        return true;
    }
    return false;
}

int EditTextObject::lineAtY(double y) const
{
    relayout();
    y += originY();
    if (lines_.empty())
        return -1;
    const size_t first = static_cast<size_t>(std::clamp(scroll, 1, static_cast<int>(lines_.size()))) - 1;
    const double up = lines_[first].first - lines_.front().first;
    for (size_t i = first; i < lines_.size(); ++i) {
        const double next = i + 1 < lines_.size() ? lines_[i + 1].first : lines_[i].second;
        if (y + up >= lines_[i].first && y + up < std::max(next, lines_[i].second))
            return static_cast<int>(i);
    }
    return -1;
}

int EditTextObject::characterUnder(double x, double y) const
{
    const int line = lineAtY(y);
    if (line < 0)
        return -1;
    x += originX();
    for (const CharBox& c : charBoxes_)
        if (c.line == static_cast<size_t>(line) && x >= c.x && x < c.x + c.advance)
            return c.index;
    return -1;
}

int EditTextObject::maxScroll() const
{
    // The first line from which the rest of the text's height fits in the
    // box (or the last line).
    const int lines = lineCount();
    if (lines == 0)
        return 1;
    const double room = bounds_.ymax - bounds_.ymin - 2 * 40.0;  // within the gutters
    int first = 1;
    while (first < lines && textHeight_ - (lines_[first - 1].first - lines_.front().first) > room + 0.5)
        ++first;
    return first;
}

std::vector<EditTextObject::FormatRun> EditTextObject::formatRuns() const
{
    std::vector<FormatRun> out;
    int at = 0;
    for (const Run& r : runs_) {
        const int n = static_cast<int>(r.text.size());
        if (n > 0)
            out.push_back({ at, at + n, r.format });
        at += n;
    }
    return out;
}

}  // namespace player
