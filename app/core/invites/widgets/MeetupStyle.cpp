/*
 * Looks up the fixed colours and glyph of an invite category in a single switch, with no state and
 * no dependence on the current theme.
 */
#include "core/invites/widgets/MeetupStyle.h"

#include "core/theme/AppColors.h"

namespace vrex {

MeetupStyle meetupStyle(InviteCategory category)
{
    switch (category) {
    case InviteCategory::climbing: return {argb(0xFF7C3AED), argb(0xFF8B5CF6), argb(0xFF5B21B6), Glyph::landscape};
    case InviteCategory::bouldering: return {argb(0xFFF2542D), argb(0xFFFF8A3D), argb(0xFFE8452C), Glyph::panTool};
    case InviteCategory::gym: return {brand::blue, brand::lightBlue, brand::deepBlue, Glyph::fitnessCenter};
    case InviteCategory::rock: return {argb(0xFFB7701F), argb(0xFFD99A3E), argb(0xFF8A4B14), Glyph::terrain};
    case InviteCategory::hiking: return {argb(0xFF059669), argb(0xFF34D399), argb(0xFF047857), Glyph::directionsWalk};
    case InviteCategory::boulderingRock: return {argb(0xFFD97706), argb(0xFFF59E0B), argb(0xFFB45309), Glyph::landscape};
    case InviteCategory::ferrata: return {argb(0xFFDC2626), argb(0xFFEF4444), argb(0xFF991B1B), Glyph::link};
    }
    // Reached only by a value that matches no case, such as an integer cast to the enum. It gets
    // the climbing look, and the recursion ends after one step because climbing has its own case.
    return meetupStyle(InviteCategory::climbing);
}

}  // namespace vrex
