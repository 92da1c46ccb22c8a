#include "player/avm2/Avm2Heap.h"

#include "player/avm2/Avm2Object.h"
#include "player/avm2/Avm2String.h"


namespace player {

Avm2Heap::~Avm2Heap()
{
    Avm2Cell* c = cells_;
    while (c) {
        Avm2Cell* next = c->gcNext_;
        delete c;
        c = next;
    }
}

void Avm2Heap::markValue(const Avm2Value& v)
{
    if (v.isString())
        mark(v.asString());
    else if (v.isObject())
        mark(v.asObject());
}

void Avm2Heap::collect(const std::function<void(Avm2Heap&)>& roots, const std::function<void()>& weak)
{
    roots(*this);
    while (!stack_.empty()) {
        const Avm2Cell* c = stack_.back();
        stack_.pop_back();
        c->trace(*this);
    }
    if (weak)
        weak();
    Avm2Cell** link = &cells_;
    size_t live = 0;
    size_t count = 0;
    while (Avm2Cell* c = *link) {
        if (c->marked_) {
            c->marked_ = false;
            live += c->cellBytes();
            ++count;
            link = &c->gcNext_;
        } else {
            *link = c->gcNext_;
            delete c;
        }
    }
    stack_.shrink_to_fit();
    live_ = live;
    count_ = count;
    allocated_ = 0;
    ++collections_;
}

}  // namespace player
