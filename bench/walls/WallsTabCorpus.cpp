#include "bench/walls/WallsTabCorpus.h"

#include "bench/firestore/WallCorpus.h"

namespace vrex::bench {

std::vector<CorpusDocument> wallsTabDocuments(int count, const QStringList& photoUrls)
{
    std::vector<CorpusDocument> documents = generatedWalls(count);
    for (std::size_t i = 0; i < documents.size(); ++i) {
        CorpusDocument& document = documents[i];
        const bool* outdoor = document.data.value(QStringLiteral("outdoor")).getIf<bool>();
        if (outdoor && *outdoor) {
            // The app tells an outdoor area by the dash in its id and keeps it in its own collection.
            const QString id = document.path.section(QLatin1Char('/'), 1);
            document.path = QStringLiteral("outdoorAreas/sk-") + id;
        }
        if (photoUrls.isEmpty()) continue;
        firestore::ValueList photos;
        for (std::size_t p = 0; p < 3; ++p)
            photos.emplace_back(photoUrls[static_cast<qsizetype>((i + p) % static_cast<std::size_t>(photoUrls.size()))]);
        document.data.insert(QStringLiteral("photos"), std::move(photos));
    }
    return documents;
}

}  // namespace vrex::bench
