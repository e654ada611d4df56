/*
 * Turns a style file into rows of text columns and the columns into numbers. The file is read
 * whole, cut at line ends, then at tabs. The number parsers report no error: text without a number
 * becomes 0.
 */
#include "map/style/StyleFile.h"

#include <cstdio>
#include <cstdlib>

#include "engine/text/NumberText.h"

namespace pellox::map {

std::string styleFilePath(const std::string& folder, const char* file) {
    return (folder.empty() || folder.back() == '/' ? folder : folder + "/") + file;
}

// If the file cannot be opened, the text keeps its old content; after a read error it holds the
// part read so far.
bool readWholeFile(const std::string& path, std::string* text) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    text->clear();
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text->append(buffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// "a,,b" gives "a" and "b". A separator at the end adds nothing, and an empty text gives no
// pieces.
std::vector<std::string> splitPieces(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::vector<std::vector<std::string>> readStyleRows(const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    std::string text;
    if (!readWholeFile(path, &text)) return rows;
    // A file without a line break holds at most a header and gives no rows.
    size_t start = text.find('\n');  // the header line
    if (start == std::string::npos) return rows;
    ++start;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        // The file is read in binary mode, so a "\r" before the line break would otherwise stay in
        // the last column.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto columns = splitPieces(line, '\t');
        if (!columns.empty()) rows.push_back(std::move(columns));
        start = end + 1;
    }
    return rows;
}

// Read as unsigned so that all 32 bits fit: "FFFFFFFF" becomes -1.
int32_t parseHex(const std::string& text) {
    return static_cast<int32_t>(std::strtoul(text.c_str(), nullptr, 16));
}

int32_t parseDec(const std::string& text) {
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

float parseFloat(const std::string& text) {
    return static_cast<float>(pellox::text::readNumber(text).value_or(0.0));
}

}  // namespace pellox::map
