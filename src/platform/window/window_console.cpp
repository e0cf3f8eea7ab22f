// The SDL2 window console.
