#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vrex {

// The grade field of the create and edit route forms, apart from its widgets: the chips of the
// shown scale, the equivalent grade when the scale changes, and which chip is selected.
class RouteFormGrade {
public:
    // "?" followed by the Font list, or by the V list when inV.
    static QStringList chips(bool inV);

    // The grade on the target scale: "?" stays "?"; a grade with a level gives the first grade of
    // the target list at that level ("6A+" → "V3", "V4" → "6B"); a grade without one gives the
    // list's first grade ("4+" or "V0").
    static QString equivalentGradeForScale(bool inV, const QString& grade);

    // A grade on neither list and not "?" (a project's "P", an older or lower-case grade).
    static bool isOffList(const QString& grade);

    // The form opened on a stored grade: the V scale for a V grade (in any letter case), else Font;
    // an off-list grade with a level opens as the first listed grade of that level on that scale,
    // one without a level is kept as it is.
    static RouteFormGrade opened(const QString& grade);

    const QString& grade() const { return grade_; }
    bool inV() const { return inV_; }
    // Whether the unknown-grade note shows: the grade is "?" and the note was not closed.
    bool showsUnknownNote() const { return noteOpen_ && grade_ == unknown(); }

    // The position of the grade among chips(inV()); none for an off-list grade.
    std::optional<int> selectedChip() const;

    // The scale toggle (also its side already selected): the grade becomes its equivalent on that
    // side. An off-list grade is kept unchanged, so a project never turns into "4+" by a toggle.
    void chooseScale(bool inV);
    // A chip: the grade becomes it; choosing "?" opens the unknown-grade note.
    void chooseGrade(const QString& grade);
    void closeUnknownNote() { noteOpen_ = false; }

private:
    static const QString& unknown();

    QString grade_ = QStringLiteral("6A");
    bool inV_ = false;
    bool noteOpen_ = false;
};

}  // namespace vrex
