#pragma once
// TextField: the properties of a text field as scripts see them, and the
// TextField prototype (its property accessors and methods).

#include <string>

namespace player {

class Avm1Interpreter;
class Avm1Object;
class Avm1Value;
class EditTextObject;

/// Reads a text field property; false when `name` is not one.
bool avm1TextFieldGet(Avm1Interpreter& vm, EditTextObject& field, const std::string& name, Avm1Value& out);
/// Writes a text field property; false when `name` is not one.
bool avm1TextFieldSet(Avm1Interpreter& vm, EditTextObject& field, const std::string& name, const Avm1Value& v);
/// Fills the TextField prototype.
void avm1InstallTextField(Avm1Interpreter& vm, Avm1Object* proto);

}  // namespace player
