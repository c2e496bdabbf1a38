/*
 * Holds the value pair behind the two wheels: the constructor derives the first pair and fixes the
 * scale of the result, userStarted names the leader, and selected stores each reported item and
 * may answer with a move for the other wheel. The caller carries out that move, and the reports it
 * causes come back through selected, where they are stored but start no further move.
 */
#include "core/widgets/grade/GradeWheelLink.h"

#include "core/constants/GradeScales.h"

namespace vrex {

namespace {

const QString& fallbackFontGrade()
{
    static const QString grade = QStringLiteral("6A");
    return grade;
}

}  // namespace

GradeWheelLink::GradeWheelLink(const QString& initialGrade, bool allowUnknown)
    : fonts_(allowUnknown ? GradeScales::withUnknown(GradeScales::fontGrades()) : GradeScales::fontGrades()),
      vs_(allowUnknown ? GradeScales::withUnknown(GradeScales::vGrades()) : GradeScales::vGrades())
{
    // Exact comparisons: "VB", "v3" or " V3" are not V grades of the wheel.
    inV_ = GradeScales::vGrades().contains(initialGrade);
    if (allowUnknown && initialGrade == GradeScales::unknown) {
        font_ = GradeScales::unknown;
    } else if (inV_) {
        font_ = GradeScales::fontFor(initialGrade);
    } else if (GradeScales::fontGrades().contains(initialGrade)) {
        font_ = initialGrade;
    } else {
        font_ = fallbackFontGrade();
    }
    if (font_ == GradeScales::unknown) {
        v_ = GradeScales::unknown;
    } else if (inV_) {
        v_ = initialGrade;
    } else {
        v_ = GradeScales::vFor(font_);
    }
}

int GradeWheelLink::index(Wheel wheel) const
{
    // indexOf gives -1 for a value that is not in the list; the wheel then takes position 0.
    return static_cast<int>(std::max<qsizetype>(0, items(wheel).indexOf(value(wheel))));
}

void GradeWheelLink::userStarted(Wheel wheel)
{
    leader_ = wheel;
}

std::optional<GradeWheelLink::Follow> GradeWheelLink::selected(Wheel wheel, int index)
{
    const QStringList& list = items(wheel);
    if (index < 0 || index >= list.size()) return std::nullopt;
    QString& own = wheel == Wheel::font ? font_ : v_;
    const QString item = list[index];
    const bool changed = own != item;
    own = item;
    // The value is stored before this check, so a wheel that does not lead stays up to date too.
    // Until the first userStarted there is no leader and no change moves the other wheel.
    if (!changed || leader_ != wheel) return std::nullopt;

    const Wheel other = wheel == Wheel::font ? Wheel::v : Wheel::font;
    QString& follower = other == Wheel::font ? font_ : v_;
    if (item == GradeScales::unknown) {
        follower = GradeScales::unknown;
    } else {
        // The follower gets its final value at once, before its wheel has turned there.
        follower = wheel == Wheel::font ? GradeScales::vFor(item) : GradeScales::fontFor(item);
    }
    return Follow{other, this->index(other)};
}

QString GradeWheelLink::result() const
{
    if (font_ == GradeScales::unknown) return GradeScales::unknown;
    return inV_ ? v_ : font_;
}

}  // namespace vrex
