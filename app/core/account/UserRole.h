#pragma once

namespace vrex {

// What the signed-in user may run: organisers run competitions, administrators moderate. Read from
// roles/{uid}, which only the backend writes; anything unknown is a climber.
enum class UserRole { climber, organizer, admin };

}  // namespace vrex
