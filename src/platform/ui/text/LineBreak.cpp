#include "platform/ui/text/LineBreak.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/ui/QtBridge.h"

namespace pellox::ui {
namespace {

// Units that stay on the line of the number before them, longest first: the Unicode rules
// let a line break between "5" and "分钟", which a reader of a distance or a time does not
// expect (a Latin unit is in the number's word already).
constexpr std::array<const char16_t*, 13> kUnits = {u"公里", u"千米", u"分钟", u"小时", u"公斤", u"米", u"秒",
                                                    u"分",   u"元",   u"站",   u"路",   u"号",   u"层"};

bool isSpace(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x3000); }

// Length of the unit that begins at i, 0 when none does.
int unitAt(const QString& s, int i) {
    for (const char16_t* unit : kUnits) {
        const QStringView u(unit);
        if (QStringView(s).mid(i).startsWith(u)) return static_cast<int>(u.size());
    }
    return 0;
}

// Positions (UTF-16) of the grapheme boundaries of s from begin to end, both included.
std::vector<int> graphemes(const QString& s, int begin, int end) {
    std::vector<int> out{begin};
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    f.setPosition(begin);
    for (int p = f.toNextBoundary(); p > 0 && p < end; p = f.toNextBoundary()) out.push_back(p);
    out.push_back(end);
    return out;
}

// One paragraph (no newline) of the text: where a line may end, by the Unicode line
// breaking rules, and the widths of its stretches.
class Paragraph {
public:
    Paragraph(const QString& text, int begin, int end, const QFontMetricsF& metrics)
        : text_(text), metrics_(metrics), begin_(begin) {
        const QString own = text.mid(begin, end - begin);
        QTextBoundaryFinder f(QTextBoundaryFinder::Line, own);
        int glued = 0;  // the end of a number's unit: no break before it
        for (int p = f.toNextBoundary(); p >= 0; p = f.toNextBoundary()) {
            if (p == 0) continue;
            const int at = begin + p;
            if (p < own.size()) {
                if (at < glued) continue;
                // No break between an infix separator and a digit (UAX #14, LB25), which
                // Qt's finder allows: "长度:12km" stays whole.
                if (own[p].isDigit() && QStringLiteral(",.:;").contains(own[p - 1])) continue;
                if (own[p - 1].isDigit())
                    if (const int n = unitAt(text, at); n > 0 && at + n <= end) {
                        glued = at + n;
                        continue;
                    }
            }
            breaks_.push_back(at);
        }
        if (breaks_.empty() || breaks_.back() != end) breaks_.push_back(end);
    }

    // Width of [from, to) without the spaces it ends with (they hang past the line's end).
    double width(int from, int to) const {
        while (to > from && isSpace(text_[to - 1])) --to;
        return to <= from ? 0 : metrics_.horizontalAdvance(QStringView(text_).mid(from, to - from).toString());
    }

    // Lines at most w wide as ranges of the text, each filled with as many pieces between
    // break opportunities as fit; a piece wider than a whole line breaks between graphemes.
    // A line full a character or two after a space ends at the space instead: the space
    // parts the text's fields ("… 长度:12km"), which a break between the characters after
    // it would split.
    std::vector<std::pair<int, int>> fill(double w) const {
        std::vector<std::pair<int, int>> lines;
        const double slack = 2.5 * metrics_.horizontalAdvance(QChar(0x4E00));
        int start = -1, last = -1, space = -1;  // space: the latest break after a space in the line
        const auto close = [&](int end) {
            if (start >= 0) lines.emplace_back(start, end);
            start = last = space = -1;
        };
        int from = begin_;
        for (size_t k = 0; k < breaks_.size(); ++k) {
            const int to = breaks_[k];
            if (start >= 0 && width(start, to) <= w) {
                last = to;
                if (isSpace(text_[to - 1])) space = to;
                from = to;
                continue;
            }
            if (start >= 0 && space > start && space < last && !isSpace(text_[last - 1]) &&
                width(space, last) <= slack) {
                const int resume = space;
                close(resume);
                // Again from the break at the space: the pieces after it open the next line.
                from = resume;
                k = static_cast<size_t>(std::find(breaks_.begin(), breaks_.end(), resume) - breaks_.begin());
                continue;
            }
            close(last);
            int first = from;
            // A line that follows a break starts at its first letter.
            if (from > begin_)
                while (first < to && isSpace(text_[first])) ++first;
            if (width(first, to) <= w) {
                start = first;
                last = to;
                if (to > first && isSpace(text_[to - 1])) space = to;
            } else {
                const std::vector<int> marks = graphemes(text_, first, to);
                for (size_t g = 1; g < marks.size(); ++g) {
                    if (start >= 0 && width(start, marks[g]) <= w) {
                        last = marks[g];
                        continue;
                    }
                    close(last);
                    start = marks[g - 1];
                    last = marks[g];
                }
            }
            from = to;
        }
        close(last);
        return lines;
    }

    // The lines at the narrowest width that keeps them at most `count`, with no piece
    // broken that was whole at w: as even as the text allows.
    std::vector<std::pair<int, int>> narrowest(double w, size_t count) const {
        double lo = 0, hi = w;
        int from = begin_;
        for (const int to : breaks_) {
            if (const double pw = width(from, to); pw <= w) lo = std::max(lo, pw);
            from = to;
        }
        for (int k = 0; k < 12 && hi - lo > 0.5; ++k) {
            const double mid = (lo + hi) / 2;
            if (fill(mid).size() <= count) hi = mid;
            else lo = mid;
        }
        return fill(hi);
    }

private:
    const QString& text_;
    const QFontMetricsF& metrics_;
    int begin_;
    std::vector<int> breaks_;  // where a line may end, ascending, the paragraph's end last
};

QString trimmedEnd(QString s) {
    while (!s.isEmpty() && isSpace(s.back())) s.chop(1);
    return s;
}

}  // namespace

std::vector<QString> breakLines(const QString& text, const QFontMetricsF& metrics, double width, bool balanced,
                                int maxLines) {
    std::vector<std::pair<int, int>> lines;
    for (int begin = 0; begin <= text.size();) {
        int end = text.indexOf(QLatin1Char('\n'), begin);
        if (end < 0) end = static_cast<int>(text.size());
        const Paragraph paragraph(text, begin, end, metrics);
        std::vector<std::pair<int, int>> own = paragraph.fill(width);
        if (balanced && own.size() > 1) own = paragraph.narrowest(width, own.size());
        if (own.empty()) own.emplace_back(begin, begin);
        lines.insert(lines.end(), own.begin(), own.end());
        begin = end + 1;
    }
    std::vector<QString> out;
    for (const auto& [from, to] : lines) {
        if (maxLines > 0 && static_cast<int>(out.size()) + 1 == maxLines && lines.size() > out.size() + 1) {
            // The last line allowed takes the rest of the text, cut before "…".
            out.push_back(elideLine(text.mid(from).simplified(), metrics, width));
            break;
        }
        out.push_back(trimmedEnd(text.mid(from, to - from)));
    }
    return out;
}

QString elideLine(const QString& line, const QFontMetricsF& metrics, double width) {
    if (metrics.horizontalAdvance(line) <= width) return line;
    const QString ellipsis = QStringLiteral("…");
    if (metrics.horizontalAdvance(ellipsis) > width) return {};
    // The longest run of whole graphemes that fits before the ellipsis.
    const std::vector<int> marks = graphemes(line, 0, static_cast<int>(line.size()));
    size_t lo = 0, hi = marks.size() - 1;
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (metrics.horizontalAdvance(line.left(marks[mid]) + ellipsis) <= width) lo = mid;
        else hi = mid - 1;
    }
    return trimmedEnd(line.left(marks[lo])) + ellipsis;
}

QString elideLineKeepingEnd(const QString& head, const QString& end, const QFontMetricsF& metrics, double width) {
    const QString whole = head + end;
    if (metrics.horizontalAdvance(whole) <= width) return whole;
    return elideLine(head, metrics, std::max(0.0, width - metrics.horizontalAdvance(end))) + end;
}

const TextLines& layOutLines(const std::string& text, const Font& font, double width, bool balanced,
                             int numberOfLines, const gfx::TextLock& held) {
    // Guarded by the text lock. Bounded: the texts of a few screens at a time.
    static std::unordered_map<std::string, TextLines> cache;
    constexpr size_t kMostKept = 2048;
    std::string key;
    key.reserve(text.size() + font.family.size() + 48);
    key.append(font.family).push_back('\0');
    const double numbers[] = {font.size, width};
    key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    key.push_back(static_cast<char>(font.bold));
    key.push_back(static_cast<char>(balanced));
    key.append(std::to_string(numberOfLines)).push_back('\0');
    key.append(text);
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    if (cache.size() >= kMostKept) cache.clear();

    const QFontMetricsF m(toQt(font, held));
    TextLines laid;
    const QString s = QString::fromStdString(text);
    if (numberOfLines == 1) laid.lines.push_back(elideLine(s.simplified(), m, width));
    else laid.lines = breakLines(s, m, width, balanced, numberOfLines);
    for (const QString& line : laid.lines) laid.widths.push_back(m.horizontalAdvance(line));
    laid.lineHeight = m.height();
    laid.ascent = m.ascent();
    return cache.emplace(std::move(key), std::move(laid)).first->second;
}

}  // namespace pellox::ui
