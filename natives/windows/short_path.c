/*
 * The short (8.3) form of an existing path. Java cuts -javaagent:<path>=<options>
 * at the first '=', so an agent under a folder whose name holds '=' is named by
 * the short form, which has none (its characters are limited to 8.3 names).
 */
#include "jni_exports.h"

/*
 * Answers the short form of `path`, or null when the system has none (the path
 * does not exist, or short names are turned off on its volume and the answer
 * would be the long form, which the caller tells by itself).
 */
JNIEXPORT jstring JNICALL Java_brenvo_util_ShortPaths_shortPathName(JNIEnv* env, jclass cls,
                                                                    jstring path) {
  (void)cls;
  jsize length = (*env)->GetStringLength(env, path);
  HANDLE heap = GetProcessHeap();
  WCHAR* in = HeapAlloc(heap, 0, ((SIZE_T)length + 1) * sizeof(WCHAR));
  if (in == NULL) {
    return NULL;
  }
  /* Java's characters are UTF-16 like WCHAR; the copy only adds the terminating zero. */
  (*env)->GetStringRegion(env, path, 0, length, (jchar*)in);
  in[length] = 0;

  jstring result = NULL;
  DWORD needed = GetShortPathNameW(in, NULL, 0);
  if (needed > 0) {
    WCHAR* out = HeapAlloc(heap, 0, (SIZE_T)needed * sizeof(WCHAR));
    if (out != NULL) {
      DWORD written = GetShortPathNameW(in, out, needed);
      if (written > 0 && written < needed) {
        result = (*env)->NewString(env, (const jchar*)out, (jsize)written);
      }
      HeapFree(heap, 0, out);
    }
  }
  HeapFree(heap, 0, in);
  return result;
}
