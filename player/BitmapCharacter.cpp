#include "player/BitmapCharacter.h"

namespace player {

const Bitmap* BitmapCharacter::bitmap() const
{
    return decoded_.get();
}

int BitmapCharacter::width() const { return decoded_ ? decoded_->width : 0; }
int BitmapCharacter::height() const { return decoded_ ? decoded_->height : 0; }

}  // namespace player
