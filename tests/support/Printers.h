/*
 * Overloads GoogleTest finds by argument-dependent lookup, which is why they stand in the global
 * namespace beside Qt's types; they put text in quotes so blanks at its ends show.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable Qt values in test failure messages.
inline void PrintTo(const QString& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QByteArray& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QStringList& value, std::ostream* os)
{
    *os << '[';
    for (qsizetype i = 0; i < value.size(); ++i) *os << (i ? ", " : "") << '"' << value[i].toStdString() << '"';
    *os << ']';
}
