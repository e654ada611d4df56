// One column value of the SQLite wrapper: what a select gives back and what a caller
// binds into a statement.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Column types, numbered as SQLite numbers them.
namespace DBType {
inline constexpr int Integer = 1;
inline constexpr int Double = 2;
inline constexpr int Text = 3;
inline constexpr int Blob = 4;
inline constexpr int Null = 5;
}  // namespace DBType

// A null, a 64-bit integer, a double, a UTF-8 text or a blob. Integers and doubles are
// kept at full width so that nothing is lost between the file and the caller.
class DBValue {
public:
    using Bytes = std::vector<uint8_t>;

    DBValue() = default;
    DBValue(std::nullptr_t) {}
    template <std::integral T>
    DBValue(T v) : v_(static_cast<int64_t>(v)) {}
    template <std::floating_point T>
    DBValue(T v) : v_(static_cast<double>(v)) {}
    DBValue(const char* text) {
        if (text) v_ = std::string(text);
    }
    DBValue(std::string text) : v_(std::move(text)) {}
    DBValue(std::string_view text) : v_(std::string(text)) {}
    DBValue(Bytes bytes) : v_(std::move(bytes)) {}
    static DBValue blob(const void* data, size_t size);
    // A text bound without a copy, for a large value (a track's points) that the caller
    // keeps alive until the statement has run. Results never hold one.
    static DBValue borrowed(std::string_view text);

    // One of DBType's numbers.
    int type() const;
    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }

    // Conversions in SQLite's manner: a number from text reads its leading digits, a
    // null or a blob reads 0 or the empty text.
    int64_t toInt64() const;
    double toDouble() const;
    std::string toText() const;

    // The stored text or bytes, or null when the value holds another type.
    const std::string* text() const { return std::get_if<std::string>(&v_); }
    // The text, stored or borrowed; null data when the value holds another type.
    std::string_view textView() const;
    bool isText() const { return type() == DBType::Text; }
    const Bytes* bytes() const { return std::get_if<Bytes>(&v_); }

    bool operator==(const DBValue&) const = default;

private:
    std::variant<std::monostate, int64_t, double, std::string, Bytes, std::string_view> v_;
};

// One cell: a column's name, type and value; Iskey marks the primary key of a table
// that createTableByRow_tableName makes.
class DBArrange {
public:
    DBArrange() = default;
    // A cell whose type follows its value.
    DBArrange(std::string name, DBValue value, bool key = false)
        : Iskey(key), iType(value.type()), Name(std::move(name)), data(std::move(value)) {}
    // A column description for a new table (no value).
    static DBArrange column(std::string name, int type, bool key = false) {
        DBArrange cell;
        cell.Iskey = key;
        cell.iType = type;
        cell.Name = std::move(name);
        return cell;
    }

    bool Iskey = false;
    int iType = DBType::Null;
    std::string Name;
    DBValue data;
};

using DBRow = std::vector<DBArrange>;
using DBRows = std::vector<DBRow>;
using DBParams = std::vector<DBValue>;
