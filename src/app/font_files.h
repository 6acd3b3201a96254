#pragma once

// Leaves the web forms of fonts (WOFF, WOFF2) out of the fonts the program may use. They
// duplicate installed TrueType files, and the system may choose them: unpacking the icon font's
// WOFF2 alone took about as long as the rest of the start-up. Call before the application object.
void preferDesktopFontFiles();
