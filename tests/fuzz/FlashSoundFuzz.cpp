// Sound files as the movie's sound characters read them: the same bytes as a
// WAV and as an MP3 file (RIFF chunks, ID3 tags, MPEG frame headers), then a
// few frames of the sound stream.
#include "flash/FlashSound.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data)
{
    const std::span bytes(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()));
    for (const char* ext : {".WAV", ".MP3"}) {
        TFlashSound sound(nullptr);
        try {
            sound.LoadFromMemory(bytes, ext);
        } catch (const TSoundError&) {
            continue;
        }
        sound.Loop = true;
        TSWFSoundStreamHead2 head;
        sound.FillStreamHead(head, 12);
        TByteStream out;
        TBitsEngine engine(out);
        for (int i = 0; i < 8; ++i)
            sound.WriteStreamBlock(engine);
        sound.WriteToStream(engine);
    }
}
