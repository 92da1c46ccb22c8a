#pragma once
// What the files of the Vector classes share: the members every Vector.<T>
// class has (Avm2VectorMethods.cpp), added by the class maker
// (Avm2VectorClass.cpp).

namespace player {

class Avm2ClassBuilder;

/// Adds length, fixed and the methods of Vector.<T> to a vector class being built.
void addVectorMembers(Avm2ClassBuilder& b);

}  // namespace player
