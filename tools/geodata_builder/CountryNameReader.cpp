/*
 * Turns the JSON name table into a sorted map from code to a pair of names, accepting either a
 * string or an array for each code.
 */
#include "CountryNameReader.h"
#include "SourceFile.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

TCountryNames ParseCountryNames(const std::string& bytes, const std::string& path)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(bytes), &error);
    // A root that is not an object yields an empty one here, so it fails the same test as a
    // missing "countries".
    if (doc.isNull() || !doc.object().value("countries").isObject())
        throw std::runtime_error(path + ": not a country name table");
    const QJsonObject countries = doc.object().value("countries").toObject();
    TCountryNames out;
    for (auto it = countries.begin(); it != countries.end(); ++it) {
        std::string n1, n2;
        if (it.value().isArray()) {
            const QJsonArray a = it.value().toArray();
            n1 = a.at(0).toString().toStdString();
            // Names after the second are dropped; an empty array gives two empty names, since
            // at(0) is then undefined.
            n2 = a.size() > 1 ? a.at(1).toString().toStdString() : n1;
        } else {
            n1 = n2 = it.value().toString().toStdString();
        }
        out[it.key().toStdString()] = {n1, n2};
    }
    return out;
}

TCountryNames ReadCountryNames(const std::string& path) { return ParseCountryNames(ReadSourceBytes(path), path); }
