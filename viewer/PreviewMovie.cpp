#include "viewer/CFlashControlBar.h"

#include "resources/EmbeddedFiles.h"
#include "resources/ResourceIds.h"

QByteArray CFlashControlBar::PreviewMovieBytes()
{
    const auto file = resources::FindEmbeddedFile(resources::kTypePreviewSwf, resources::kPreviewMovieId);
    if (!file || file->empty())
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(file->data()), qsizetype(file->size()));
}
