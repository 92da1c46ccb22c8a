// Text for scripts: measuring text in a format, the static text of a clip and
// the fields scripts create (a field's properties are read and written by its
// clip object).
#include "player/avm1/Avm1Engine.h"

#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1TextFieldClass.h"
#include "player/display/EditTextCharacter.h"
#include "player/display/EditTextObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"
#include "player/display/TextSnapshot.h"

#include <algorithm>

namespace player {

bool Avm1Engine::staticText(Avm1Object* clip, std::vector<std::u32string>& lines)
{
    MovieClip* c = clipOf(clip);
    if (!c)
        return false;
    collectStaticText(*c, lines);
    return true;
}

bool Avm1Engine::measureText(const TextFormat& format, const std::string& text, double width, double* four)
{
    auto def = std::make_shared<EditTextCharacter>();
    def->wordWrap = width > 0;
    def->multiline = true;
    def->bounds = {0, 0, width > 0 ? width * 20 : 1e7, 1e7};
    EditTextObject field(movie_, def);
    field.setNewTextFormat(format);
    field.setText(text);
    four[0] = field.textWidthTwips() / 20;
    four[1] = field.textHeightTwips() / 20;
    field.firstLineMetrics(four[2], four[3]);
    four[2] /= 20;
    four[3] /= 20;
    return true;
}

Avm1Object* Avm1Engine::createTextField(Avm1Object* clip, const std::string& name, int depth, double x, double y,
                                        double w, double h)
{
    MovieClip* parent = clipOf(clip);
    if (!parent)
        return nullptr;
    auto def = std::make_shared<EditTextCharacter>();
    // A negative size extends the box the other way from its origin.
    def->bounds = {std::min(0.0, w) * 20, std::min(0.0, h) * 20, std::max(0.0, w) * 20, std::max(0.0, h) * 20};
    def->readOnly = true;  // script-made fields start as "dynamic"
    def->madeByScript = true;
    auto obj = std::make_unique<EditTextObject>(movie_, def);
    obj->parent = parent;
    obj->setTimelineMatrix(Matrix::translate(x * 20, y * 20));
    return place(parent, std::move(obj), name, depth);
}

}  // namespace player
