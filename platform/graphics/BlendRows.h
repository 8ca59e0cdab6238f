#pragma once
// AlphaBlend's "over" operator on whole rows of 32-bit pixels (0xAARRGGBB words), the path an
// unscaled AlphaBlend takes. Opaque destination pixels, the usual case of a window's surface, go
// through SSE2 or AVX2 where the processor has them; the others take BlendPixel one by one.
// Every path gives the same words as BlendPixel.

#include <cstdint>

namespace win {

enum class BlendRowPath { Scalar, Sse2, Avx2 };
// The best path this processor runs.
BlendRowPath BestBlendRowPath();

// d[i] = BlendPixel(s[i], d[i], constantAlpha, perPixelAlpha) for i in 0 .. n - 1, through the
// given path (lowered to the best one available).
void BlendRowOver(uint32_t* d, const uint32_t* s, int n, uint32_t constantAlpha, bool perPixelAlpha,
                  BlendRowPath path = BestBlendRowPath());

}  // namespace win
