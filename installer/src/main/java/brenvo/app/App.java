package brenvo.app;

/** Entry of the installer archive. */
public final class App {
    public static void main(String[] args) {
        System.err.println("Velmora installer: the application is not built yet");
    }
}
