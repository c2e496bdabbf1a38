#pragma once

// A JSON reader that keeps the order of every object's members as the text has them (QJsonObject
// sorts its keys): the glossary's text maps fall back to their first entry.
#include <QString>
#include <QStringView>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vrex::glossary {

struct OrderedJson {
    enum class Kind { null, boolean, number, string, array, object };
    Kind kind = Kind::null;
    bool boolean = false;
    double number = 0;
    QString string;
    std::vector<OrderedJson> elements;                        // an array's values
    std::vector<std::pair<QString, OrderedJson>> members;     // an object's members, in the text's order

    bool isObject() const { return kind == Kind::object; }
    bool isArray() const { return kind == Kind::array; }
    bool isString() const { return kind == Kind::string; }
    bool isNumber() const { return kind == Kind::number; }
    // The first member of that name, or nullptr.
    const OrderedJson* member(QStringView name) const;
};

struct OrderedJsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads one JSON text (RFC 8259, nesting at most 200 deep); throws OrderedJsonError when it is not one.
OrderedJson parseOrderedJson(QStringView text);

}  // namespace vrex::glossary
