// Sounding files the tests of every library share.
#pragma once

namespace orvika::fixtures {

// The sample file the notes show: seven points, 0.001 s to 1000 s, errors 0.05.
inline constexpr const char *NotesSample =
    "7\n"
    "1.000E-003 9.961E+001 5.0E-002\n"
    "1.000E-002 1.121E+002 5.0E-002\n"
    "1.000E-001 3.592E+001 5.0E-002\n"
    "1.000E+000 3.387E+001 5.0E-002\n"
    "1.000E+001 1.106E+002 5.0E-002\n"
    "1.000E+002 2.116E+002 5.0E-002\n"
    "1.000E+003 2.682E+002 5.0E-002\n";

}  // namespace orvika::fixtures
