package brenvo.app;

import static brenvo.app.WindowLayout.FIXED;
import static brenvo.app.WindowLayout.FLEXIBLE;
import static brenvo.app.WindowLayout.cell;

import brenvo.installer.Launcher;
import brenvo.util.Lang;
import com.intellij.uiDesigner.core.GridConstraints;
import com.intellij.uiDesigner.core.GridLayoutManager;
import java.awt.Insets;
import java.awt.Window;
import javax.swing.JButton;
import javax.swing.JComboBox;
import javax.swing.JDialog;
import javax.swing.JLabel;
import javax.swing.JPanel;
import javax.swing.WindowConstants;

/** The modal launcher choice: a prompt, the launchers in discovery order, and Select. */
final class LauncherSelectionDialog extends JDialog {
    private final JComboBox<Launcher> launchers;
    private final JButton selectButton = new JButton(Lang.require("select"));

    LauncherSelectionDialog(App app, Window owner) {
        super(owner, ModalityType.APPLICATION_MODAL);
        launchers = new JComboBox<>(app.launcherInstalls.toArray(Launcher[]::new));
        if (app.selectedLauncher != null) {
            launchers.setSelectedItem(app.selectedLauncher);
        } else {
            launchers.setSelectedIndex(-1);
        }

        JPanel root = new JPanel(new GridLayoutManager(3, 1, new Insets(10, 10, 10, 10), -1, -1));
        root.add(
                new JLabel(Lang.require("window.launcherselect.message")),
                cell(0, 0, GridConstraints.ANCHOR_WEST, GridConstraints.FILL_NONE, FLEXIBLE, FIXED));
        root.add(launchers, WindowLayout.fullWidth(1));
        JPanel bottom = new JPanel(new GridLayoutManager(1, 2, new Insets(0, 0, 0, 0), -1, -1));
        bottom.add(WindowLayout.filler(), WindowLayout.horizontalFiller(0, 0));
        bottom.add(
                selectButton,
                cell(0, 1, GridConstraints.ANCHOR_CENTER, GridConstraints.FILL_HORIZONTAL, FLEXIBLE, FIXED));
        root.add(bottom, WindowLayout.fullWidth(2));
        setContentPane(root);

        selectButton.setEnabled(launchers.getSelectedIndex() >= 0);
        launchers.addActionListener(event -> selectButton.setEnabled(launchers.getSelectedIndex() >= 0));
        selectButton.addActionListener(event -> {
            app.selectedLauncher = (Launcher) launchers.getSelectedItem();
            setVisible(false);
            dispose();
            // Updater mode shows the updater window alone; App opens it after the choice.
            if (!app.updateMode) {
                InstallerGui.openInstallerForm();
            }
        });

        InstallerGui.decorate(this);
        setDefaultCloseOperation(WindowConstants.HIDE_ON_CLOSE);
        pack();
    }

    JComboBox<Launcher> launchers() {
        return launchers;
    }

    JButton selectButton() {
        return selectButton;
    }
}
