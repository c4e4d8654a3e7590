/** Prints the official launcher's document of a game version, as the test kit serves it. */
public class ParentVersion {
    public static void main(String[] args) {
        System.out.print(velmora.testkit.vanilla.ParentVersion.document(args[0]));
    }
}
