/*
 * Keeps the stored map, the pick and the removal mark apart, and works out from them and the
 * manager flag what is shown and allowed.
 */
#include "features/walls/domain/SituationMapChoice.h"

namespace vrex {

SituationMapChoice::SituationMapChoice(std::optional<QString> storedUrl) : stored_(std::move(storedUrl)) {}

bool SituationMapChoice::hasStored() const
{
    return stored_ && !stored_->isEmpty();
}

bool SituationMapChoice::shown() const
{
    return picked_.has_value() || (hasStored() && !removed_);
}

bool SituationMapChoice::mayPick() const
{
    return manager_ || !hasStored();
}

bool SituationMapChoice::mayRemove() const
{
    return mayPick() && shown() && (manager_ || picked_.has_value());
}

void SituationMapChoice::pick(QString file)
{
    picked_ = std::move(file);
    // A new pick cancels an earlier removal; otherwise removed() would still report true beside
    // the picked file.
    removed_ = false;
}

void SituationMapChoice::remove()
{
    if (picked_ && !manager_) {
        picked_.reset();
        return;
    }
    clear();
}

void SituationMapChoice::clear()
{
    picked_.reset();
    removed_ = true;
}

}  // namespace vrex
