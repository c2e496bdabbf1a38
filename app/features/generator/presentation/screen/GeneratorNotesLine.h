#pragma once

#include "features/generator/domain/GeneratedRoute.h"

#include <QList>
#include <QWidget>

namespace vrex {

class StyledText;

namespace generatorNotesLineMetrics {
inline constexpr double textSize = 12;
}  // namespace generatorNotesLineMetrics

// The compromises a route was built with, as one line of small secondary text: each note's
// sentence, joined by one space. Hidden without notes.
class GeneratorNotesLine : public QWidget {
    Q_OBJECT
public:
    explicit GeneratorNotesLine(QWidget* parent = nullptr);

    void setNotes(const QList<GenNote>& notes);
    QString text() const;

private:
    void fill();

    QList<GenNote> notes_;
    StyledText* text_ = nullptr;
};

}  // namespace vrex
