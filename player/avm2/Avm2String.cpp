#include "player/avm2/Avm2String.h"

#include "player/avm2/Avm2Heap.h"
#include "player/avm2/Avm2Utf.h"

#include <vector>

namespace player {

uint32_t Avm2String::hash() const
{
    if (hash_ == 0) {
        uint32_t h = 2166136261u;
        for (char16_t c : view()) {
            h ^= c;
            h *= 16777619u;
        }
        hash_ = h | 1;
    }
    return hash_;
}

std::string Avm2String::utf8() const
{
    return avm2utf::toUtf8(view());
}

void Avm2String::trace(Avm2Heap& heap) const
{
    heap.mark(left_);
    heap.mark(right_);
}

void Avm2String::flatten() const
{
    // The pieces are written right to left from an explicit stack: a chain of
    // a hundred thousand joins must not recurse.
    std::u16string out(length_, u'\0');
    size_t end = length_;
    std::vector<const Avm2String*> work;
    work.push_back(this);
    while (!work.empty()) {
        const Avm2String* s = work.back();
        work.pop_back();
        if (s->left_) {
            work.push_back(s->left_);
            work.push_back(s->right_);
            continue;
        }
        end -= s->text_.size();
        out.replace(end, s->text_.size(), s->text_);
    }
    text_ = std::move(out);
    left_ = nullptr;
    right_ = nullptr;
}

}  // namespace player
