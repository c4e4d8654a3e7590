package brenvo.app;

import static brenvo.app.WindowLayout.FIXED;
import static brenvo.app.WindowLayout.FLEXIBLE;
import static brenvo.app.WindowLayout.GROWS;
import static brenvo.app.WindowLayout.cell;

import brenvo.model.AgentConfig;
import brenvo.util.Lang;
import brenvo.util.SimpleDocumentListener;
import com.intellij.uiDesigner.core.GridConstraints;
import com.intellij.uiDesigner.core.GridLayoutManager;
import java.awt.Dimension;
import java.awt.Insets;
import java.awt.Window;
import javax.swing.JButton;
import javax.swing.JDialog;
import javax.swing.JLabel;
import javax.swing.JPanel;
import javax.swing.JTextField;
import javax.swing.WindowConstants;

/** The modal settings dialog: the profile name, a live preview of the profile ID, OK and Cancel. */
final class SettingsDialog extends JDialog {
    private static final int BUTTON_ROW_MIN_WIDTH = 400;
    private static final int NAME_FIELD_WIDTH = 150;

    private final JTextField nameField = new JTextField();
    private final JLabel preview = new JLabel(Lang.require("dialog.settings.installnamepreview"));
    private final JButton okButton = new JButton("OK");
    private final JButton cancelButton = new JButton("Cancel");

    SettingsDialog(App app, Window owner) {
        super(owner, ModalityType.APPLICATION_MODAL);
        AgentConfig preset = app.presetAgentConfig();
        nameField.setText(preset.installDisplayName().orElse(preset.installName()));
        preview.setText(previewText(preset.installName()));
        nameField.getDocument().addDocumentListener((SimpleDocumentListener)
                event -> preview.setText(previewText(makeInstallIdFromDisplayName(nameField.getText()))));

        JPanel root = new JPanel(new GridLayoutManager(4, 1, new Insets(10, 10, 10, 10), -1, -1));
        root.add(nameRow(), WindowLayout.fullWidth(0));
        root.add(preview, cell(1, 0, GridConstraints.ANCHOR_WEST, GridConstraints.FILL_NONE, FLEXIBLE, FIXED));
        root.add(WindowLayout.filler(), WindowLayout.verticalFiller(2, 0));
        root.add(
                buttonRow(),
                new GridConstraints(
                        3,
                        0,
                        1,
                        1,
                        GridConstraints.ANCHOR_CENTER,
                        GridConstraints.FILL_BOTH,
                        GROWS,
                        FIXED,
                        new Dimension(BUTTON_ROW_MIN_WIDTH, -1),
                        null,
                        null));
        setContentPane(root);

        okButton.addActionListener(event -> {
            applyProfileName(app, nameField.getText());
            setVisible(false);
            dispose();
        });
        cancelButton.addActionListener(event -> {
            setVisible(false);
            dispose();
        });
        getRootPane().setDefaultButton(okButton);

        InstallerGui.decorate(this);
        setDefaultCloseOperation(WindowConstants.HIDE_ON_CLOSE);
        pack();
    }

    private JPanel nameRow() {
        JPanel row = new JPanel(new GridLayoutManager(1, 3, new Insets(0, 0, 0, 0), -1, -1));
        row.add(
                new JLabel(Lang.require("dialog.settings.displayname")),
                cell(0, 0, GridConstraints.ANCHOR_WEST, GridConstraints.FILL_NONE, FIXED, FIXED));
        row.add(WindowLayout.filler(), WindowLayout.horizontalFiller(0, 1));
        row.add(
                nameField,
                cell(
                        0,
                        2,
                        GridConstraints.ANCHOR_WEST,
                        GridConstraints.FILL_HORIZONTAL,
                        GROWS,
                        FIXED,
                        new Dimension(NAME_FIELD_WIDTH, -1)));
        return row;
    }

    private JPanel buttonRow() {
        JPanel row = new JPanel(new GridLayoutManager(1, 3, new Insets(0, 0, 0, 0), -1, -1));
        ((GridLayoutManager) row.getLayout()).setSameSizeHorizontally(true);
        row.add(WindowLayout.filler(), WindowLayout.horizontalFiller(0, 0));
        row.add(okButton, cell(0, 1, GridConstraints.ANCHOR_CENTER, GridConstraints.FILL_HORIZONTAL, FLEXIBLE, FIXED));
        row.add(
                cancelButton,
                cell(0, 2, GridConstraints.ANCHOR_CENTER, GridConstraints.FILL_HORIZONTAL, FLEXIBLE, FIXED));
        return row;
    }

    /**
     * What OK does: the configuration takes the name and its profile ID, in one atomic update,
     * so a configuration refresh that lands meanwhile keeps its subchannel and this the name.
     */
    static void applyProfileName(App app, String name) {
        app.updatePresetAgentConfig(config -> config.withInstallName(makeInstallIdFromDisplayName(name), name));
    }

    private static String previewText(String installName) {
        return Lang.get("dialog.settings.installnamepreview", installName);
    }

    /**
     * The profile ID for a display name: "-" for an empty name; otherwise lower-cased
     * (locale-independent), spaces become "-", and every code point other than a-z, 0-9,
     * "-" and "_" becomes one "x". No trimming and no length limit.
     */
    static String makeInstallIdFromDisplayName(String displayName) {
        return AgentConfig.installIdFromDisplayName(displayName);
    }

    JTextField nameField() {
        return nameField;
    }

    JLabel preview() {
        return preview;
    }

    JButton okButton() {
        return okButton;
    }

    JButton cancelButton() {
        return cancelButton;
    }
}
