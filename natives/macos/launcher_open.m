/*
 * Launcher-open test for macOS: the official launcher is open when a running
 * application carries its bundle identifier.
 */
#import <AppKit/AppKit.h>
#include <jni.h>

JNIEXPORT jboolean JNICALL
Java_net_fabricmc_installer_launcher_MojangLauncherHelper_isMojangLauncherOpen(JNIEnv *env, jclass cls)
{
    (void)env;
    (void)cls;
    @autoreleasepool {
        for (NSRunningApplication *app in [[NSWorkspace sharedWorkspace] runningApplications]) {
            if ([[app bundleIdentifier] isEqualToString:@"com.mojang.minecraftlauncher"]) {
                return JNI_TRUE;
            }
        }
    }
    return JNI_FALSE;
}
