// The classes of the flash.* packages that only hold named values
// (StageScaleMode, BlendMode, TextFieldType, BitmapFilterQuality ...).

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2Vm.h"

#include <initializer_list>

namespace player {

namespace {

struct Named {
    const char* name;
    const char* text;  // nullptr: the number below
    int number;
};

void constants(Avm2Vm& vm, const char* cls, std::initializer_list<Named> values)
{
    Avm2ClassBuilder b(vm, cls, vm.builtins().objectClass, false, true);
    for (const Named& v : values)
        b.staticConst(v.name, v.text ? vm.str(v.text) : Avm2Value::fromInt(v.number));
    b.done();
}

}  // namespace

void installConstantClasses(Avm2Vm& vm)
{
    constants(vm, "flash.display::StageScaleMode",
        { { "EXACT_FIT", "exactFit", 0 }, { "NO_BORDER", "noBorder", 0 }, { "NO_SCALE", "noScale", 0 },
            { "SHOW_ALL", "showAll", 0 } });
    constants(vm, "flash.display::StageAlign",
        { { "BOTTOM", "B", 0 }, { "BOTTOM_LEFT", "BL", 0 }, { "BOTTOM_RIGHT", "BR", 0 }, { "LEFT", "L", 0 },
            { "RIGHT", "R", 0 }, { "TOP", "T", 0 }, { "TOP_LEFT", "TL", 0 }, { "TOP_RIGHT", "TR", 0 } });
    constants(vm, "flash.display::StageQuality",
        { { "BEST", "best", 0 }, { "HIGH", "high", 0 }, { "LOW", "low", 0 }, { "MEDIUM", "medium", 0 },
            { "HIGH_8X8", "8x8", 0 }, { "HIGH_8X8_LINEAR", "8x8linear", 0 }, { "HIGH_16X16", "16x16", 0 },
            { "HIGH_16X16_LINEAR", "16x16linear", 0 } });
    constants(vm, "flash.display::StageDisplayState",
        { { "FULL_SCREEN", "fullScreen", 0 }, { "FULL_SCREEN_INTERACTIVE", "fullScreenInteractive", 0 },
            { "NORMAL", "normal", 0 } });
    constants(vm, "flash.display::BlendMode",
        { { "ADD", "add", 0 }, { "ALPHA", "alpha", 0 }, { "DARKEN", "darken", 0 }, { "DIFFERENCE", "difference", 0 },
            { "ERASE", "erase", 0 }, { "HARDLIGHT", "hardlight", 0 }, { "INVERT", "invert", 0 }, { "LAYER", "layer", 0 },
            { "LIGHTEN", "lighten", 0 }, { "MULTIPLY", "multiply", 0 }, { "NORMAL", "normal", 0 },
            { "OVERLAY", "overlay", 0 }, { "SCREEN", "screen", 0 }, { "SHADER", "shader", 0 },
            { "SUBTRACT", "subtract", 0 } });
    constants(vm, "flash.display::GradientType", { { "LINEAR", "linear", 0 }, { "RADIAL", "radial", 0 } });
    constants(vm, "flash.display::SpreadMethod", { { "PAD", "pad", 0 }, { "REFLECT", "reflect", 0 }, { "REPEAT", "repeat", 0 } });
    constants(vm, "flash.display::InterpolationMethod", { { "LINEAR_RGB", "linearRGB", 0 }, { "RGB", "rgb", 0 } });
    constants(vm, "flash.display::LineScaleMode",
        { { "HORIZONTAL", "horizontal", 0 }, { "NONE", "none", 0 }, { "NORMAL", "normal", 0 },
            { "VERTICAL", "vertical", 0 } });
    constants(vm, "flash.display::CapsStyle", { { "NONE", "none", 0 }, { "ROUND", "round", 0 }, { "SQUARE", "square", 0 } });
    constants(vm, "flash.display::JointStyle", { { "BEVEL", "bevel", 0 }, { "MITER", "miter", 0 }, { "ROUND", "round", 0 } });
    constants(vm, "flash.display::PixelSnapping", { { "ALWAYS", "always", 0 }, { "AUTO", "auto", 0 }, { "NEVER", "never", 0 } });
    constants(vm, "flash.display::GraphicsPathCommand",
        { { "NO_OP", nullptr, 0 }, { "MOVE_TO", nullptr, 1 }, { "LINE_TO", nullptr, 2 }, { "CURVE_TO", nullptr, 3 },
            { "WIDE_MOVE_TO", nullptr, 4 }, { "WIDE_LINE_TO", nullptr, 5 }, { "CUBIC_CURVE_TO", nullptr, 6 } });
    constants(vm, "flash.display::GraphicsPathWinding", { { "EVEN_ODD", "evenOdd", 0 }, { "NON_ZERO", "nonZero", 0 } });
    constants(vm, "flash.display::TriangleCulling",
        { { "NEGATIVE", "negative", 0 }, { "NONE", "none", 0 }, { "POSITIVE", "positive", 0 } });
    constants(vm, "flash.display::BitmapDataChannel",
        { { "RED", nullptr, 1 }, { "GREEN", nullptr, 2 }, { "BLUE", nullptr, 4 }, { "ALPHA", nullptr, 8 } });
    constants(vm, "flash.display::ActionScriptVersion", { { "ACTIONSCRIPT2", nullptr, 2 }, { "ACTIONSCRIPT3", nullptr, 3 } });
    constants(vm, "flash.display::SWFVersion",
        { { "FLASH1", nullptr, 1 }, { "FLASH2", nullptr, 2 }, { "FLASH3", nullptr, 3 }, { "FLASH4", nullptr, 4 },
            { "FLASH5", nullptr, 5 }, { "FLASH6", nullptr, 6 }, { "FLASH7", nullptr, 7 }, { "FLASH8", nullptr, 8 },
            { "FLASH9", nullptr, 9 }, { "FLASH10", nullptr, 10 }, { "FLASH11", nullptr, 11 } });
    constants(vm, "flash.display::ColorCorrection", { { "DEFAULT", "default", 0 }, { "OFF", "off", 0 }, { "ON", "on", 0 } });
    constants(vm, "flash.display::ColorCorrectionSupport",
        { { "DEFAULT_OFF", "defaultOff", 0 }, { "DEFAULT_ON", "defaultOn", 0 }, { "UNSUPPORTED", "unsupported", 0 } });
    constants(vm, "flash.display::StageAspectRatio",
        { { "ANY", "any", 0 }, { "LANDSCAPE", "landscape", 0 }, { "PORTRAIT", "portrait", 0 } });

    constants(vm, "flash.text::TextFieldType", { { "DYNAMIC", "dynamic", 0 }, { "INPUT", "input", 0 } });
    constants(vm, "flash.text::TextFieldAutoSize",
        { { "CENTER", "center", 0 }, { "LEFT", "left", 0 }, { "NONE", "none", 0 }, { "RIGHT", "right", 0 } });
    constants(vm, "flash.text::TextFormatAlign",
        { { "CENTER", "center", 0 }, { "END", "end", 0 }, { "JUSTIFY", "justify", 0 }, { "LEFT", "left", 0 },
            { "RIGHT", "right", 0 }, { "START", "start", 0 } });
    constants(vm, "flash.text::TextFormatDisplay", { { "BLOCK", "block", 0 }, { "INLINE", "inline", 0 } });
    constants(vm, "flash.text::AntiAliasType", { { "ADVANCED", "advanced", 0 }, { "NORMAL", "normal", 0 } });
    constants(vm, "flash.text::GridFitType", { { "NONE", "none", 0 }, { "PIXEL", "pixel", 0 }, { "SUBPIXEL", "subpixel", 0 } });
    constants(vm, "flash.text::FontStyle",
        { { "BOLD", "bold", 0 }, { "BOLD_ITALIC", "boldItalic", 0 }, { "ITALIC", "italic", 0 }, { "REGULAR", "regular", 0 } });
    constants(vm, "flash.text::FontType",
        { { "DEVICE", "device", 0 }, { "EMBEDDED", "embedded", 0 }, { "EMBEDDED_CFF", "embeddedCFF", 0 } });
    constants(vm, "flash.text::TextColorType", { { "DARK_COLOR", "dark", 0 }, { "LIGHT_COLOR", "light", 0 } });
    constants(vm, "flash.text::TextDisplayMode", { { "CRT", "crt", 0 }, { "DEFAULT", "default", 0 }, { "LCD", "lcd", 0 } });
    constants(vm, "flash.text::TextInteractionMode", { { "NORMAL", "normal", 0 }, { "SELECTION", "selection", 0 } });

    constants(vm, "flash.filters::BitmapFilterQuality", { { "HIGH", nullptr, 3 }, { "LOW", nullptr, 1 }, { "MEDIUM", nullptr, 2 } });
    constants(vm, "flash.filters::BitmapFilterType", { { "FULL", "full", 0 }, { "INNER", "inner", 0 }, { "OUTER", "outer", 0 } });
    constants(vm, "flash.filters::DisplacementMapFilterMode",
        { { "CLAMP", "clamp", 0 }, { "COLOR", "color", 0 }, { "IGNORE", "ignore", 0 }, { "WRAP", "wrap", 0 } });

    constants(vm, "flash.net::URLRequestMethod",
        { { "DELETE", "DELETE", 0 }, { "GET", "GET", 0 }, { "HEAD", "HEAD", 0 }, { "OPTIONS", "OPTIONS", 0 },
            { "POST", "POST", 0 }, { "PUT", "PUT", 0 } });
    constants(vm, "flash.net::URLLoaderDataFormat",
        { { "BINARY", "binary", 0 }, { "TEXT", "text", 0 }, { "VARIABLES", "variables", 0 } });

    constants(vm, "flash.events::EventPhase",
        { { "AT_TARGET", nullptr, 2 }, { "BUBBLING_PHASE", nullptr, 3 }, { "CAPTURING_PHASE", nullptr, 1 } });
    constants(vm, "flash.ui::MouseCursor",
        { { "ARROW", "arrow", 0 }, { "AUTO", "auto", 0 }, { "BUTTON", "button", 0 }, { "HAND", "hand", 0 },
            { "IBEAM", "ibeam", 0 } });
    constants(vm, "flash.ui::KeyLocation",
        { { "LEFT", nullptr, 1 }, { "NUM_PAD", nullptr, 3 }, { "RIGHT", nullptr, 2 }, { "STANDARD", nullptr, 0 },
            { "D_PAD", nullptr, 4 } });
    constants(vm, "flash.system::SecurityPanel",
        { { "CAMERA", "camera", 0 }, { "DEFAULT", "default", 0 }, { "DISPLAY", "display", 0 },
            { "LOCAL_STORAGE", "localStorage", 0 }, { "MICROPHONE", "microphone", 0 },
            { "PRIVACY", "privacy", 0 }, { "SETTINGS_MANAGER", "settingsManager", 0 } });
}

}  // namespace player
