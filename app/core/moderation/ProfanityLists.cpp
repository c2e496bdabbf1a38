// The built-in lists of the profanity filter, as written (lower case; Cyrillic entries are
// transliterated when the filter builds its lists). Stems must not occur inside everyday words of the
// eight languages; where one does, the harmless word goes to the allow-list.
#include "core/moderation/ProfanityLists.h"

namespace vrex::profanity {

// Whole words, matched only as whole tokens (slurs and words that occur inside harmless ones).
const std::vector<const char16_t*>& wordEntries()
{
    // Matching whole tokens is what allows short entries here: "ass" as a stem would hit "class",
    // and "spic" would hit "spice". The price is that an entry covers no inflected form, so "slut"
    // and "sluts", or "piss" and "pissed", each need their own line. An entry that is safe inside
    // longer words belongs in the stems instead, where one line covers all its endings.
    static const std::vector<const char16_t*> entries{
        u"svina", u"dement", u"сучка", u"ass", u"arse", u"dick", u"cock", u"bugger",
        u"piss", u"pissed", u"prick", u"twat", u"slut", u"sluts", u"pussy", u"pussies",
        u"tits", u"titty", u"titties", u"boob", u"boobs", u"wank", u"wanks", u"jizz",
        u"fag", u"fags", u"faggot", u"faggots", u"nigger", u"niggers", u"nigga", u"niggas",
        u"kike", u"kikes", u"spic", u"spick", u"chink", u"chinks", u"chinky", u"gook",
        u"gooks", u"paki", u"pakis", u"coon", u"coons", u"tranny", u"retarded", u"spaz",
        u"spastic", u"tard", u"lesbo", u"milf", u"tosser", u"minger", u"pikey", u"gyppo",
        u"wop", u"dago", u"beaner", u"redskin", u"honky", u"jigaboo", u"kaffir", u"golliwog",
        u"zipperhead", u"bollocks", u"cretin", u"cigan", u"cigani", u"cigos", u"negr", u"negri",
        u"kunda", u"prdel", u"hajzel", u"pedik", u"хуй", u"хуя", u"хую", u"хуем",
        u"ебать", u"ебал", u"ебала", u"ебу", u"чмо", u"жопа", u"дерьмо", u"москаль",
        u"cipa", u"ciota", u"szmata", u"cwel", u"fiut", u"dupek", u"pute", u"putes",
        u"nique", u"niquer", u"chier", u"tapette", u"negre", u"negres", u"conne", u"puta",
        u"putas", u"puto", u"putos", u"culo", u"marica", u"polla", u"verga", u"mamon",
        u"sudaca", u"guarra", u"svine", u"ciganka", u"negrik", u"kundi", u"бля", u"сучара",
        u"шалава", u"гнида", u"пидр", u"ебло", u"срака", u"ciul", u"connes", u"teub",
        u"pédé", u"gouine", u"youpin", u"joto", u"sudacas", u"maricas",
    };
    // The vector is built on the first call and shared by later ones, so callers may keep the
    // reference. Its elements are bare pointers to string literals, which need no owner; text
    // built at run time must not be put in.
    return entries;
}

// Stems offensive wherever they occur in a token.
const std::vector<const char16_t*>& containsEntries()
{
    // A stem covers its inflections: "kurv" finds "kurva" and "kurvy" alike. The shorter the stem,
    // the more harmless words it reaches, so check a new one against everyday words of all eight
    // languages, also with repeated letters reduced to one, before adding it. The count in the
    // header's comment has to follow each change.
    static const std::vector<const char16_t*> entries{
        u"idiot", u"moron", u"debil", u"imbecil", u"fuck", u"phuck", u"fvck", u"shit",
        u"cunt", u"bitch", u"biatch", u"whore", u"asshole", u"arsehole", u"dickhead", u"bastard",
        u"wanker", u"cocksucker", u"douchebag", u"jackass", u"dumbass", u"wetback", u"raghead", u"towelhead",
        u"porchmonkey", u"skank", u"dildo", u"bellend", u"jerkoff", u"jackoff", u"blowjob", u"handjob",
        u"rimjob", u"cumshot", u"gangbang", u"shemale", u"nutsack", u"buttplug", u"goddamn", u"mongoloid",
        u"cumslut", u"arsewipe", u"kurv", u"kurev", u"jeb", u"kokot", u"chuj", u"zmrd",
        u"picus", u"picovin", u"curak", u"mrdat", u"mrdka", u"sracka", u"kreten", u"buzerant",
        u"buzna", u"teplous", u"buzik", u"hovno", u"hovna", u"hovnu", u"hovad", u"hajzl",
        u"hovniv", u"хуйн", u"нахуй", u"похуй", u"охуе", u"хуйло", u"пизд", u"бляд",
        u"блять", u"ебанут", u"заеб", u"уебок", u"еблан", u"ебуч", u"выеб", u"долбоеб",
        u"сука", u"мудак", u"мудил", u"гандон", u"гондон", u"пидор", u"пидар", u"залуп",
        u"шлюх", u"говн", u"ублюд", u"сраный", u"черножоп", u"уебан", u"уебищ", u"гавн",
        u"мандавош", u"отсос", u"pierdol", u"pierdal", u"dzivk", u"kutas", u"pierdziel", u"kurestv",
        u"putain", u"merde", u"connard", u"connasse", u"salope", u"salaud", u"encule", u"couill",
        u"enfoire", u"batard", u"branleur", u"petasse", u"bougnoul", u"pouffiasse", u"emmerd", u"foutre",
        u"trouduc", u"tarlouze", u"hijoputa", u"hijodeputa", u"mierda", u"joder", u"jodid", u"cabron",
        u"gilipol", u"pendej", u"maricon", u"chinga", u"culero", u"negrata", u"follar", u"malparid",
        u"cojon", u"capullo", u"mamahuevo", u"carajo", u"panocha", u"mamaguevo", u"chupapolla", u"soplapollas",
    };
    return entries;
}

// Harmless words that contain a stem.
const std::vector<const char16_t*>& allowEntries()
{
    // Each entry answers a stem above: "jebel" contains "jeb", "scunthorpe" contains "cunt" and
    // "duchovna" contains "hovna". "shiitake" contains "shit" only once its double i is reduced to
    // one. Endings are spelled out, which is why eight forms beginning with "duchovn" stand here.
    // A new stem may call for new entries.
    static const std::vector<const char16_t*> entries{
        u"jebel", u"shitake", u"shiitake", u"scunthorpe", u"celibat", u"sukati", u"duchovny", u"duchovna",
        u"duchovne", u"duchovni", u"duchovneho", u"duchovnej", u"duchovnym", u"duchovnu", u"shown", u"aujourdhui",
    };
    return entries;
}

// The strongest stems, also found across words ("ku rva").
const std::vector<const char16_t*>& strongEntries()
{
    // Kept far shorter than the stems because joining neighbouring words creates accidental
    // matches: "wish it" joins to "wishit", which contains "shit", so that stem is absent here.
    // Try a new entry against ordinary word pairs first.
    static const std::vector<const char16_t*> entries{
        u"kurva", u"kurvy", u"kurev", u"fuck", u"pizda", u"hovno", u"zmrd", u"bitch",
    };
    return entries;
}

}  // namespace vrex::profanity
