#pragma once

#include "platform/firestore/embedded/EmbeddedBackend.h"

namespace vrex::backend::jobs {

// The in-app notifications in users/{uid}/notifications, written by the backend from what other
// people do: sends of a user's routes (a send, a flash, the first send, send milestones) and the
// tries on them (the 100th, 1,000th …), a friend's flash or hard-fought send on a pinned wall, the
// user's own send milestones, comments on the user's routes and replies under routes the user
// commented on, favourites of the user's routes, co-authorships, new followers, new routes by
// followed people, on pinned walls and on the user's own walls, meetups of followed people and
// competitions that name the user.
//
// Every notification carries `type`, `message` (a plain English sentence for readers without the
// app's catalogue), `read` false, `createdAt` (the server's time) and the fields its type shows.
// A user is never told of their own doing, nor of anyone they block or who blocks them; a kind the
// user switched off in userPrefs/{uid}.notify (or left at its default off) is not written. Each
// cause has one notification id per recipient, so a cause seen again (a send taken back and
// logged again, a follow undone and redone) never notifies twice.
void registerNotificationJobs(firestore::embedded::EmbeddedBackend& backend);

}  // namespace vrex::backend::jobs
