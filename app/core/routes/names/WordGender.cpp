/*
 * Maps a gender to fixed text; the switch has no default, so compilers can warn about an unhandled
 * gender.
 */
#include "core/routes/names/WordGender.h"

namespace vrex {

QString wordGenderText(WordGender gender)
{
    switch (gender) {
    case WordGender::masculine:
        return QStringLiteral("WordGender.masculine");
    case WordGender::feminine:
        return QStringLiteral("WordGender.feminine");
    case WordGender::neuter:
        return QStringLiteral("WordGender.neuter");
    }
    return QString();
}

}  // namespace vrex
