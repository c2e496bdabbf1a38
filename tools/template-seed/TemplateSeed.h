#pragma once

// Seeds the sample wall template onto a wall of a data folder, as the backend itself stores what a
// route setter saves: its photo as a new JPEG under walls/{wallId}/generator/ and its document in
// wallTemplates, in the author's name. What the app's rules would refuse the author is refused
// here too: the photo is asked of the file store's rules first, and the document is committed with
// the author's identity, so the database's rules judge it. Every id given is checked as a single
// name before it becomes part of a path.
#include <QString>

namespace vrex::backend {
class EmbeddedBackend;
}

namespace vrex::tools {

struct TemplateSeedRequest {
    QString wallId;
    // A uid, or an e-mail address of an account that signed in with the folder; empty: the wall's
    // creator.
    QString author;
    // Empty: a new id from the database, as the template editor takes one.
    QString templateId;
    // Empty: the sample's own name.
    QString name;
};

struct TemplateSeedResult {
    bool done = false;
    QString error;  // why nothing was seeded
    QString templateId;
    QString authorId;
    QString name;
    QString photoPath;
    QString photoUrl;
};

// Stores the bundled sample template (tools::sampleTemplateDocument, tools::sampleWallJpeg) on the
// started backend. Refuses an unknown wall, an author that cannot be found, a template id that is
// taken or no name; leaves nothing behind when it refuses.
TemplateSeedResult seedSampleTemplate(backend::EmbeddedBackend& backend, const TemplateSeedRequest& request);

}  // namespace vrex::tools
