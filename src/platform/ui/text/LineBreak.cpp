#include "platform/ui/text/LineBreak.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace pellox::ui {
namespace {

using Codes = std::vector<char32_t>;

// Units that stay on the line of the number before them, longest first (a Latin unit
// is in the number's word already).
constexpr std::array<std::u32string_view, 13> kUnits = {U"公里", U"千米", U"分钟", U"小时", U"公斤", U"米", U"秒",
                                                      U"分",   U"元",   U"站",   U"路",   U"号",   U"层"};
// Never at the start of a line, never at the end of one.
constexpr std::u32string_view kClosing = U"，。、；：！？）】」』”’》〉〕｝…‰·,.;:!?)]}%";
constexpr std::u32string_view kOpening = U"（【「『“‘《〈〔｛([{";

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }
// Letters, digits and signs of Latin text: a run of them is one word.
bool isLatin(char32_t c) { return (c > 0x20 && c < 0x7F) || (c >= 0xC0 && c < 0x250); }
bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool closes(char32_t c) { return kClosing.find(c) != std::u32string_view::npos; }
bool opens(char32_t c) { return kOpening.find(c) != std::u32string_view::npos; }

// A piece of a line that is never broken: a word, a CJK character with the punctuation
// that clings to it, a number with its unit; or one space, where a line may break.
struct Atom {
    int begin, end;
    bool space;
};

class Breaker {
public:
    Breaker(const QString& text, const QFontMetricsF& metrics) : metrics_(metrics) {
        for (const uint c : text.toUcs4()) codes_.push_back(static_cast<char32_t>(c));
    }

    double width(int begin, int end) const {
        return end <= begin ? 0 : metrics_.horizontalAdvance(QString::fromUcs4(codes_.data() + begin, end - begin));
    }
    QString text(int begin, int end) const {
        return end <= begin ? QString() : QString::fromUcs4(codes_.data() + begin, end - begin);
    }
    int size() const { return static_cast<int>(codes_.size()); }
    char32_t at(int i) const { return codes_[i]; }

    // The atoms of codes [begin, end), a paragraph without newlines.
    std::vector<Atom> atoms(int begin, int end) const {
        std::vector<Atom> pieces;
        for (int i = begin; i < end;) {
            int j = i + 1;
            if (isLatin(codes_[i]))
                while (j < end && isLatin(codes_[j])) ++j;
            pieces.push_back({i, j, isSpace(codes_[i])});
            i = j;
        }
        std::vector<Atom> out;
        bool glued = false;  // the next piece joins the last atom
        for (size_t k = 0; k < pieces.size(); ++k) {
            const Atom& piece = pieces[k];
            if (piece.space) {
                out.push_back(piece);
                glued = false;
                continue;
            }
            if (!out.empty() && !out.back().space && (glued || closes(codes_[piece.begin]))) out.back().end = piece.end;
            else out.push_back(piece);
            // A number takes its unit along, one piece a character.
            if (isDigit(codes_[piece.end - 1]))
                for (int n = unitAt(piece.end, end); n > 0 && k + 1 < pieces.size(); --n) out.back().end = pieces[++k].end;
            glued = opens(codes_[out.back().end - 1]);
        }
        return out;
    }

    // Lines of the paragraph [begin, end) at most w wide, as code ranges.
    std::vector<std::pair<int, int>> fill(const std::vector<Atom>& atoms, double w) const {
        std::vector<std::pair<int, int>> lines;
        int start = -1, last = -1;  // the open line's first code and the end of its last word
        const auto close = [&] {
            if (start >= 0) lines.emplace_back(start, last);
            start = last = -1;
        };
        for (const Atom& a : atoms) {
            if (a.space) continue;
            if (start >= 0 && width(start, a.end) <= w) {
                last = a.end;
                continue;
            }
            close();
            if (width(a.begin, a.end) <= w) {
                start = a.begin;
                last = a.end;
                continue;
            }
            // Wider than a whole line: between characters, at least one to a line.
            for (int i = a.begin; i < a.end; ++i) {
                if (start >= 0 && width(start, i + 1) <= w) {
                    last = i + 1;
                    continue;
                }
                close();
                start = i;
                last = i + 1;
            }
        }
        close();
        return lines;
    }

    // The lines at the narrowest width that keeps them at most `count`, with no word broken
    // that was whole at w: as even as the text allows.
    std::vector<std::pair<int, int>> narrowest(const std::vector<Atom>& atoms, double w, size_t count) const {
        double lo = 0, hi = w;
        for (const Atom& a : atoms)
            if (const double aw = width(a.begin, a.end); !a.space && aw <= w) lo = std::max(lo, aw);
        for (int k = 0; k < 12 && hi - lo > 0.5; ++k) {
            const double mid = (lo + hi) / 2;
            if (fill(atoms, mid).size() <= count) hi = mid;
            else lo = mid;
        }
        return fill(atoms, hi);
    }

private:
    // Length of the unit that begins at i, 0 when none does.
    int unitAt(int i, int end) const {
        for (const std::u32string_view unit : kUnits) {
            const int n = static_cast<int>(unit.size());
            if (i + n <= end && std::equal(unit.begin(), unit.end(), codes_.begin() + i)) return n;
        }
        return 0;
    }

    const QFontMetricsF& metrics_;
    Codes codes_;
};

}  // namespace

std::vector<QString> breakLines(const QString& text, const QFontMetricsF& metrics, double width, bool balanced,
                                int maxLines) {
    const Breaker b(text, metrics);
    std::vector<std::pair<int, int>> lines;
    for (int begin = 0; begin <= b.size();) {
        int end = begin;
        while (end < b.size() && b.at(end) != U'\n') ++end;
        const std::vector<Atom> atoms = b.atoms(begin, end);
        std::vector<std::pair<int, int>> paragraph = b.fill(atoms, width);
        if (balanced && paragraph.size() > 1) {
            paragraph = b.narrowest(atoms, width, paragraph.size());
        } else if (paragraph.size() > 1 && b.width(paragraph.back().first, paragraph.back().second) < width / 4) {
            // A last line of a word or two: the last two lines share their text.
            const int from = paragraph[paragraph.size() - 2].first;
            std::vector<Atom> tail;
            for (const Atom& a : atoms)
                if (a.begin >= from) tail.push_back(a);
            paragraph.resize(paragraph.size() - 2);
            for (const auto& line : b.narrowest(tail, width, 2)) paragraph.push_back(line);
        }
        if (paragraph.empty()) paragraph.emplace_back(begin, begin);
        lines.insert(lines.end(), paragraph.begin(), paragraph.end());
        begin = end + 1;
    }
    std::vector<QString> out;
    for (const auto& [from, to] : lines) {
        if (maxLines > 0 && static_cast<int>(out.size()) + 1 == maxLines && lines.size() > out.size() + 1) {
            // The last line allowed takes the rest of the text, cut before "…".
            out.push_back(elideLine(b.text(from, b.size()).simplified(), metrics, width));
            break;
        }
        out.push_back(b.text(from, to));
    }
    return out;
}

QString elideLine(const QString& line, const QFontMetricsF& metrics, double width) {
    if (metrics.horizontalAdvance(line) <= width) return line;
    const QString ellipsis = QStringLiteral("…");
    if (metrics.horizontalAdvance(ellipsis) > width) return {};
    const Breaker b(line, metrics);
    // The longest run of whole characters that fits before the ellipsis.
    int lo = 0, hi = b.size() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (metrics.horizontalAdvance(b.text(0, mid) + ellipsis) <= width) lo = mid;
        else hi = mid - 1;
    }
    int n = lo;
    while (n > 0 && isSpace(b.at(n - 1))) --n;
    return b.text(0, n) + ellipsis;
}

}  // namespace pellox::ui
