// Writes one second of a 1 kHz sine at half scale as raw 16-bit little-endian
// 44.1 kHz mono samples, for the MP3 encoder of the sound tests.

#include <cmath>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f)
        return 1;
    for (int i = 0; i < 44100; ++i) {
        long v = std::lround(0.5 * 32767.0 * std::sin(2 * M_PI * 1000.0 * i / 44100.0));
        unsigned char b[2] = { static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF) };
        std::fwrite(b, 1, 2, f);
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
