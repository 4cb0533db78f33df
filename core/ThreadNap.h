#pragma once

// A pause of a service thread that stays answerable: it sleeps in short
// steps and passes the calling thread's safe point between them, so that the
// thread can be suspended or ended meanwhile. False (at once) when the
// thread's end was requested, true once `ms` have passed.
bool ThreadNap(int ms);
