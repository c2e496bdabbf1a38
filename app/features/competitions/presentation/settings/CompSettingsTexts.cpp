/*
 * Turns typing into delayed patches: typed() marks a field and starts the timer, the timer or
 * leave() runs save(), and save() hands the marked fields to the patch callback.
 */
#include "features/competitions/presentation/settings/CompSettingsTexts.h"

namespace vrex {

CompSettingsTexts::CompSettingsTexts(const CompetitionEntity& competition, Patch patch)
    : patch_(std::move(patch)), draft_(competition.draft), name_(competition.name), location_(competition.location)
{
}

CompSettingsTexts::~CompSettingsTexts()
{
    timer_.cancel();
}

void CompSettingsTexts::typed(CompTextField field, const QString& text)
{
    if (field == CompTextField::name) {
        name_ = text;
        typed_.name = true;
    } else {
        location_ = text;
        typed_.location = true;
    }
    timer_ = clock::Clock::current().singleShot(kCompSettingsTextPause, [this] { save(); });
}

void CompSettingsTexts::setCompetition(const CompetitionEntity& competition)
{
    draft_ = competition.draft;
    if (!typed_.name) name_ = competition.name;
    if (!typed_.location) location_ = competition.location;
}

void CompSettingsTexts::leave()
{
    if (!timer_.isActive()) return;
    timer_.cancel();
    save();
}

void CompSettingsTexts::save()
{
    const CompTypedTexts snapshot = typed_;
    // Both marks are cleared even when no field comes out to write, so the next setCompetition()
    // puts the stored text back in place of what was typed.
    typed_ = {};
    firestore::ValueMap fields = compTextFields(snapshot, name_, location_, draft_);
    if (!fields.isEmpty() && patch_) patch_(std::move(fields));
}

}  // namespace vrex
