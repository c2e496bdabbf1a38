#pragma once

// The opening hours of a wall form: the heading, the explanation and one free-text field per day.
// The stored keys are the day keys of WallOpeningHours.h.
#include "features/walls/domain/WallOpeningHours.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace vrex {

// The day's name in the interface language for a day key; any other key unchanged.
QString dayLabel(const QWidget* context, const QString& dayKey);

class OpeningHoursSection : public QWidget {
public:
    // Starts with the given texts (by day key; missing days empty).
    explicit OpeningHoursSection(const QMap<QString, QString>& initial = {}, QWidget* parent = nullptr);
    ~OpeningHoursSection() override;

    // Each day's text trimmed; days left blank are left out (an empty map when none is filled).
    QMap<QString, QString> openingHours() const;
    // A day's text as typed (untrimmed); empty for an unknown key.
    QString text(const QString& dayKey) const;
    // Puts the day's text in its field; an unknown key changes nothing.
    void setText(const QString& dayKey, const QString& text);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vrex
