/* Machine-dependent JNI types for Windows targets (the JDK here ships only the Linux flavour). */
#ifndef VELMORA_JNI_MD_H
#define VELMORA_JNI_MD_H

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT __declspec(dllimport)

typedef long jint;
typedef long long jlong;
typedef signed char jbyte;

#endif
