#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vrex {

// The two linked wheels of the grade picker, without any widget: the Font wheel and the V wheel,
// each with its list and value, and which of them leads. The wheel the user last started to move
// leads; a change of the leader's value moves the other wheel to the equivalent grade, while the
// other wheel's own changes (caused by that move) never move the leader back.
class GradeWheelLink {
public:
    enum class Wheel { font, v };

    // Where the other wheel should go after a change of the leader.
    struct Follow {
        Wheel wheel;
        int index;
        bool operator==(const Follow&) const = default;
    };

    // The starting values for an initial grade: a V grade ("V0" … "V17", exact) keeps the V wheel on
    // it and the Font wheel on its equivalent; a Font grade the other way round; "?" puts both on
    // "?" when unknown is allowed; anything else starts at "6A" and its V grade.
    GradeWheelLink(const QString& initialGrade, bool allowUnknown);

    const QStringList& items(Wheel wheel) const { return wheel == Wheel::font ? fonts_ : vs_; }
    const QString& value(Wheel wheel) const { return wheel == Wheel::font ? font_ : v_; }
    // The position of the wheel's value in its list.
    int index(Wheel wheel) const;
    // The initial grade was a V grade: the result is given in V.
    bool inV() const { return inV_; }
    std::optional<Wheel> leader() const { return leader_; }

    // The user started to move the wheel (drag, wheel, keys, click): it leads from now on. Moves
    // the program makes itself do not count.
    void userStarted(Wheel wheel);
    // The wheel now shows the item at the index; answers where the other wheel must go when this
    // one leads and its value changed.
    std::optional<Follow> selected(Wheel wheel, int index);

    // What confirming gives: "?" when the Font value is "?", the V value when the initial grade was
    // a V grade, else the Font value.
    QString result() const;

private:
    QStringList fonts_;
    QStringList vs_;
    bool inV_ = false;
    QString font_;
    QString v_;
    std::optional<Wheel> leader_;
};

}  // namespace vrex
