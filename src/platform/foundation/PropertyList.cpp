/*
 * Reads and writes an XML property list whose single value is a flat dictionary of strings.
 * Reading goes forward through the stream once: the plist element, its dictionary, the pairs, then
 * the rest of the document to catch malformed endings. The first failed step ends it without a
 * dictionary. Writing builds the whole document in memory before the path is touched.
 */
#include "platform/foundation/PropertyList.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "platform/foundation/WholeFile.h"

namespace pellox::foundation {

namespace {

std::optional<StringDictionary> fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
}

// Reads the <dict> whose start the reader stands on, up to its end.
std::optional<StringDictionary> readDict(QXmlStreamReader& xml, std::string* error) {
    StringDictionary dict;
    // The key still waiting for its string. Two keys in a row, a string with no key before it, or
    // a key left over at the end each fail.
    std::optional<std::string> key;
    // The loop ends at the closing dict tag but also on a parse error, so the error is checked
    // again below.
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        if (name == u"key") {
            if (key) return fail(error, "a key without a value: " + *key);
            key = xml.readElementText().toStdString();
        } else if (name == u"string") {
            if (!key) return fail(error, "a string without a key");
            // A repeated key is not an error: the later value replaces the earlier one.
            dict[*key] = xml.readElementText().toStdString();
            key.reset();
        } else {
            return fail(error, "not a string: <" + name.toString().toStdString() + ">");
        }
        if (xml.hasError()) break;
    }
    // Checked before the leftover key, so a file cut off after a key reports the parser's reason
    // rather than a missing value.
    if (xml.hasError()) return fail(error, xml.errorString().toStdString());
    if (key) return fail(error, "a key without a value: " + *key);
    return dict;
}

}  // namespace

std::optional<StringDictionary> readStringPropertyList(const std::string& path, std::string* error) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return fail(error, "cannot open " + path);
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != u"plist") return fail(error, "not a property list: " + path);
    if (!xml.readNextStartElement() || xml.name() != u"dict") return fail(error, "not a dictionary: " + path);
    auto dict = readDict(xml, error);
    if (!dict) return std::nullopt;
    // Nothing but the end of the list may follow the dictionary.
    if (xml.readNextStartElement()) return fail(error, "more than one value: " + path);
    while (!xml.atEnd()) xml.readNext();
    if (xml.hasError()) return fail(error, xml.errorString().toStdString());
    return dict;
}

bool writeStringPropertyList(const std::string& path, const StringDictionary& dict) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(-1);  // tabs
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("dict"));
    // The map is sorted by key, so equal dictionaries give the same bytes.
    for (const auto& [key, value] : dict) {
        xml.writeTextElement(QStringLiteral("key"), QString::fromStdString(key));
        xml.writeTextElement(QStringLiteral("string"), QString::fromStdString(value));
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError()) return false;
    return writeFileWhole(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

}  // namespace pellox::foundation
