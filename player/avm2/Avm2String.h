#pragma once
// A string of the ActionScript 3 machine: immutable UTF-16 text. Joining two
// long strings makes a pair that is flattened on first look at its text, so
// building a string piece by piece costs time in proportion to its length.

#include "player/avm2/Avm2Cell.h"

#include <string>
#include <string_view>

namespace player {

class Avm2String : public Avm2Cell {
public:
    explicit Avm2String(std::u16string text) : text_(std::move(text)), length_(static_cast<uint32_t>(text_.size())) { }
    /// The pair left + right, flattened later.
    Avm2String(Avm2String* left, Avm2String* right)
        : left_(left), right_(right), length_(left->length_ + right->length_)
    {
    }

    uint32_t length() const { return length_; }
    bool empty() const { return length_ == 0; }
    /// The text (a pair is flattened first).
    std::u16string_view view() const
    {
        if (left_)
            flatten();
        return text_;
    }
    const std::u16string& str() const
    {
        if (left_)
            flatten();
        return text_;
    }
    char16_t at(uint32_t i) const { return view()[i]; }
    /// A hash of the text (the same for equal texts).
    uint32_t hash() const;
    bool isInterned() const { return interned_; }
    /// The text as UTF-8.
    std::string utf8() const;

    bool equals(const Avm2String* o) const { return o == this || (o->length_ == length_ && o->view() == view()); }

    void trace(Avm2Heap& heap) const override;
    size_t cellBytes() const override { return sizeof(*this) + text_.capacity() * 2; }

    /// Longest pair chain before a join flattens eagerly (bounds the work of one flatten).
    static constexpr uint32_t kFlatJoin = 24;

private:
    friend class Avm2Vm;
    void flatten() const;

    mutable std::u16string text_;
    mutable Avm2String* left_ = nullptr;
    mutable Avm2String* right_ = nullptr;
    uint32_t length_ = 0;
    mutable uint32_t hash_ = 0;
    bool interned_ = false;
};

}  // namespace player
