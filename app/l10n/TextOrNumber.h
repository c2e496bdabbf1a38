#pragma once

#include <QString>
#include <QStringView>

#include <concepts>
#include <variant>

namespace vrex::l10n {

// An argument of type Object: callers pass a whole number or a text. A number is inserted like an
// int argument (plain decimal digits, a leading "-" when negative), a text unchanged.
class TextOrNumber {
public:
    template <std::integral Number>
        requires(!std::same_as<Number, bool>)
    TextOrNumber(Number number) : value_(static_cast<qint64>(number))
    {
    }
    TextOrNumber(QString text) : value_(std::move(text)) {}
    TextOrNumber(QStringView text) : value_(text.toString()) {}
    TextOrNumber(const char16_t* text) : value_(QString::fromUtf16(text)) {}

    bool isNumber() const { return std::holds_alternative<qint64>(value_); }
    QString toString() const;

private:
    std::variant<qint64, QString> value_;
};

}  // namespace vrex::l10n
