/* What every JNI export of the Windows libraries needs: the headers and the calling convention. */
#ifndef VELMORA_JNI_EXPORTS_H
#define VELMORA_JNI_EXPORTS_H

#include <windows.h>

#include <jni.h>

/*
 * jni.h leaves JNICALL empty; 32-bit Windows runtimes call native methods with
 * the standard-call convention (a no-op on x64 and ARM64).
 */
#undef JNICALL
#define JNICALL __stdcall

#ifdef EXPORT_BY_DEF
/* The 32-bit build names its exports in a .def file, with the decoration those runtimes look up. */
#undef JNIEXPORT
#define JNIEXPORT
#endif

#endif
