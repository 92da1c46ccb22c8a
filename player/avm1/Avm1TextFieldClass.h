#pragma once
// TextField: the properties of a text field as scripts see them, and the
// TextField prototype (its property accessors and methods).

#include <string>

namespace player {

class Avm1Interpreter;
class Avm1Object;
class Avm1Value;
class EditTextObject;

/// Reads a property of the text field `object` stands for; false when `name` is not one.
bool avm1TextFieldGet(Avm1Interpreter& vm, Avm1Object* object, EditTextObject& field, const std::string& name,
                      Avm1Value& out);
/// Writes a text field property; false when `name` is not one.
bool avm1TextFieldSet(Avm1Interpreter& vm, Avm1Object* object, EditTextObject& field, const std::string& name,
                      const Avm1Value& v);
/// A field bound to a variable shows the variable's value; when `placing` and the
/// variable is unset, the field's own text (if any) becomes its value.
void avm1SyncTextVariable(Avm1Interpreter& vm, Avm1Object* object, EditTextObject& field, bool placing);
/// Writes a field's text into the variable it is bound to (after a user's edit).
void avm1StoreTextVariable(Avm1Interpreter& vm, Avm1Object* object, EditTextObject& field);
/// Makes a new text field's script object broadcast to listeners, itself first.
void avm1InitTextFieldObject(Avm1Interpreter& vm, Avm1Object* field);
/// The highest line a field's scroll can reach (1 when all its text shows).
int avm1TextFieldMaxScroll(const EditTextObject& field);
/// Fills the TextField prototype.
void avm1InstallTextField(Avm1Interpreter& vm, Avm1Object* proto);

}  // namespace player
