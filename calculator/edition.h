#pragma once

// The build defines RECKONER_BASIC_EDITION as 1 for reckoner-basic. The two
// editions differ in the prompt, the precedence levels and the meaning of "%".
#ifndef RECKONER_BASIC_EDITION
#define RECKONER_BASIC_EDITION 0
#endif

namespace calculator {

inline constexpr bool basicEdition = RECKONER_BASIC_EDITION == 1;

}  // namespace calculator
