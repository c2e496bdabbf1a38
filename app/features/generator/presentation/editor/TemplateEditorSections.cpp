/*
 * Edits the wall's section profile and the reach circle. Sections run from the bottom of the photo
 * up, and section i lies between bounds[i] and bounds[i + 1], whose values shrink upwards. Each
 * edit copies the lists, changes the copies and hands a new template to changed(), so bounds and
 * sections are replaced together.
 */
#include "features/generator/domain/WallGeometry.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"

#include <algorithm>

namespace vrex {

namespace {

double clampedSectionLength(double metres)
{
    return std::clamp(metres, TemplateEditorState::kMinSectionM, TemplateEditorState::kMaxSectionM);
}

// Bounds and sections that agree (one more bound than sections): every edit below relies on it.
bool sectionProfileUsable(const WallTemplate& wallTemplate)
{
    return !wallTemplate.sections().isEmpty() && wallTemplate.bounds().size() == wallTemplate.sections().size() + 1;
}

}  // namespace

void TemplateEditorState::setSection(int index, std::optional<double> length, std::optional<double> angle)
{
    if (!template_ || index < 0 || index >= template_->sections().size()) return;
    // Edits go to a copy; a value that was not given leaves that part of the section as it is.
    QList<WallSection> sections = template_->sections();
    WallSection& section = sections[index];
    if (length) section.lengthM = clampedSectionLength(*length);
    if (angle) section.angleDeg = std::clamp(*angle, kMinAngleDeg, kMaxAngleDeg);
    changed(template_->copyWith({.sections = sections}));
}

void TemplateEditorState::addSection()
{
    if (!template_ || !sectionProfileUsable(*template_) || template_->sections().size() >= kMaxSections) return;
    QList<double> bounds = template_->bounds();
    QList<WallSection> sections = template_->sections();
    int widest = 0;
    for (int i = 1; i < sections.size(); ++i) {
        // Strictly larger: on a tie the lower section keeps the split.
        if (bounds[i] - bounds[i + 1] > bounds[widest] - bounds[widest + 1]) widest = i;
    }
    // For bounds 0.93, 0.62, 0.07 the spans are 0.31 and 0.55, so the upper section is split at
    // 0.345. If it was 3 m long, both halves get 1.5 m.
    bounds.insert(widest + 1, (bounds[widest] + bounds[widest + 1]) / 2.0);
    const WallSection half{sections[widest].lengthM / 2.0, sections[widest].angleDeg};
    sections[widest] = half;
    sections.insert(widest + 1, half);
    changed(template_->copyWith({.bounds = bounds, .sections = sections}));
}

void TemplateEditorState::removeSection(int index)
{
    if (!template_ || !sectionProfileUsable(*template_)) return;
    QList<double> bounds = template_->bounds();
    QList<WallSection> sections = template_->sections();
    if (sections.size() <= 1 || index < 0 || index >= sections.size()) return;
    const bool intoUpper = index < sections.size() - 1;
    const int neighbour = intoUpper ? index + 1 : index - 1;
    // The length moves over before the removal, which would shift the indexes. The total stays the
    // same, and the merged section takes the neighbour's angle.
    sections[neighbour].lengthM += sections[index].lengthM;
    // This is the line shared with the neighbour; the outermost bounds stay. With two sections,
    // removing either one drops bounds[1].
    bounds.removeAt(intoUpper ? index + 1 : index);
    sections.removeAt(index);
    changed(template_->copyWith({.bounds = bounds, .sections = sections}));
}

void TemplateEditorState::setTotal(double meters)
{
    if (!template_) return;
    const double sum = template_->totalLengthM();
    // Written as a negation so that NaN is refused too, along with a zero sum that would break the
    // division below.
    if (!(sum > 0)) return;
    const double total = std::clamp(meters, kMinTotalM, kMaxTotalM);
    QList<WallSection> sections = template_->sections();
    // Sections of 1.5 and 3 m set to 9 m become 3 and 6. The limits can shift the result: 0.2 and
    // 3.8 m set to 1 m give 0.2 and 0.95.
    for (WallSection& section : sections) section.lengthM = clampedSectionLength(total / sum * section.lengthM);
    changed(template_->copyWith({.sections = sections}));
}

void TemplateEditorState::setReach(double radius)
{
    if (!template_) return;
    ReachCircle reach = template_->reach();
    reach.r = std::clamp(radius, kMinReach, kMaxReach);
    changed(template_->copyWith({.reach = reach}));
}

double TemplateEditorState::defaultReachRadius() const
{
    if (!template_) return ReachCircle{}.r;
    const WallGeometry geometry(*template_);
    // Uses the same limits as setReach(), so passing this value there stores it unchanged.
    return std::clamp(geometry.radiusForMeters(template_->reach().x, template_->reach().y), kMinReach, kMaxReach);
}

}  // namespace vrex
