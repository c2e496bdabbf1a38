#include "platform/climbing/OutdoorId.h"

namespace vrex::climbing {

bool isOutdoorId(const QString& id)
{
    // "^[a-z]{1,4}-", anchored at the start only.
    qsizetype letters = 0;
    while (letters < id.size() && letters < 5 && id[letters] >= u'a' && id[letters] <= u'z') ++letters;
    return letters >= 1 && letters <= 4 && letters < id.size() && id[letters] == u'-';
}

}  // namespace vrex::climbing
